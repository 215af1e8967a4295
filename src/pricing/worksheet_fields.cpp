// Field definitions of the pricing worksheet: floats, texts of bounded size and
// the two exact prices (reference and previous) as decimal(14,4).
#include "pricing/worksheet_fields.h"

#include <string>

#include "dataaccess/mem_table.h"

namespace pricing {

void defineWorksheetFields(dataaccess::MemTable& worksheet) {
  using namespace fields;
  // Existing definitions are cleared first, so calling this again on the same table rebuilds the
  // fields instead of adding them twice.
  worksheet.clearFieldDefs();
  const auto floatField = [&](std::string_view name) { worksheet.addFloatField(std::string(name)); };
  const auto textField = [&](std::string_view name, int size) { worksheet.addTextField(std::string(name), size); };
  // Prices are decimal(14,4): four places after the point, the scale the price writes round to
  // with round(:PRECO,4). That leaves ten digits before the point, so up to 9999999999.9999.
  const auto priceField = [&](std::string_view name) { worksheet.addDecimalField(std::string(name), 14, 4); };

  // Fields are added in the order written here.
  floatField(SELECIONA);
  floatField(CODIGO_EMPRESA);
  floatField(CODIGO_FAMILIA);
  textField(DESCRICAO_FAMILIA, 40);
  textField(CODIGO_LINHA, 10);
  textField(DESCRICAO_LINHA, 30);
  floatField(CODIGO_PRODUTO);
  textField(DESCRICAO_PRODUTO, 250);
  textField(CODIGO_UNIDADE_MEDIDA, 3);
  floatField(SEQUENCIAL_PRODUTO);
  floatField(CODIGO_MATERIAL);
  floatField(ESTOQUE);
  floatField(VOLUME);
  floatField(TRANSITO);
  floatField(TOTAL);
  floatField(CUSTO_MEDIO_PONDERADO);
  floatField(ULTIMA_ENTRADA);
  floatField(QUANTIDADE_SOLICITACAO);
  floatField(QUANTIDADE_PENDENTE);
  floatField(ULTIMA_COMPRA);
  floatField(COMPRAS);
  floatField(QTDE_VENDIDA);
  floatField(MEDIA_QTDE);
  floatField(MEDIA_VALOR);
  floatField(SEMANA_1);
  floatField(SEMANA_2);
  floatField(SEMANA_3);
  // Only VALOR_REFERENCIA and PRECO_ANTERIOR are exact decimals. The derived columns, such as
  // BASE_CALCULO, CALCULADO and AJUSTADO, stay floats.
  priceField(VALOR_REFERENCIA);
  floatField(BASE_CALCULO);
  floatField(MARGEM);
  floatField(CALCULADO);
  floatField(AJUSTADO);
  textField(GRUPO_PRODUTO, 40);
  floatField(SEQUENCIAL_ITEM_PRECO);
  priceField(PRECO_ANTERIOR);
  floatField(MARGEM_AJUSTADA);
  floatField(MARGEM_ATUAL);
  textField(SITUACAO, 15);
}

}  // namespace pricing
