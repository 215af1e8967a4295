// The fields of the pricing worksheet MemPlanilha, one row per product of the
// reference price table, in the order the load copies them (by name) from the
// worksheet statement. Every rule and view of the worksheet names fields
// through the constants below.
//
//   dataaccess::MemTable planilha;
//   pricing::defineWorksheetFields(planilha);   // the table must be closed
//   planilha.open();
#pragma once

#include <string_view>

namespace dataaccess {
class MemTable;
}

namespace pricing::fields {

inline constexpr std::string_view SELECIONA = "SELECIONA";
inline constexpr std::string_view CODIGO_EMPRESA = "CODIGO_EMPRESA";
inline constexpr std::string_view CODIGO_FAMILIA = "CODIGO_FAMILIA";
inline constexpr std::string_view DESCRICAO_FAMILIA = "DESCRICAO_FAMILIA";
inline constexpr std::string_view CODIGO_LINHA = "CODIGO_LINHA";
inline constexpr std::string_view DESCRICAO_LINHA = "DESCRICAO_LINHA";
inline constexpr std::string_view CODIGO_PRODUTO = "CODIGO_PRODUTO";
inline constexpr std::string_view DESCRICAO_PRODUTO = "DESCRICAO_PRODUTO";
inline constexpr std::string_view CODIGO_UNIDADE_MEDIDA = "CODIGO_UNIDADE_MEDIDA";
inline constexpr std::string_view SEQUENCIAL_PRODUTO = "SEQUENCIAL_PRODUTO";
inline constexpr std::string_view CODIGO_MATERIAL = "CODIGO_MATERIAL";
inline constexpr std::string_view ESTOQUE = "ESTOQUE";
inline constexpr std::string_view VOLUME = "VOLUME";
inline constexpr std::string_view TRANSITO = "TRANSITO";
inline constexpr std::string_view TOTAL = "TOTAL";
inline constexpr std::string_view CUSTO_MEDIO_PONDERADO = "CUSTO_MEDIO_PONDERADO";
inline constexpr std::string_view ULTIMA_ENTRADA = "ULTIMA_ENTRADA";
inline constexpr std::string_view QUANTIDADE_SOLICITACAO = "QUANTIDADE_SOLICITACAO";
inline constexpr std::string_view QUANTIDADE_PENDENTE = "QUANTIDADE_PENDENTE";
inline constexpr std::string_view ULTIMA_COMPRA = "ULTIMA_COMPRA";
inline constexpr std::string_view COMPRAS = "COMPRAS";
inline constexpr std::string_view QTDE_VENDIDA = "QTDE_VENDIDA";
inline constexpr std::string_view MEDIA_QTDE = "MEDIA_QTDE";
inline constexpr std::string_view MEDIA_VALOR = "MEDIA_VALOR";
inline constexpr std::string_view SEMANA_1 = "SEMANA_1";
inline constexpr std::string_view SEMANA_2 = "SEMANA_2";
inline constexpr std::string_view SEMANA_3 = "SEMANA_3";
inline constexpr std::string_view VALOR_REFERENCIA = "VALOR_REFERENCIA";
inline constexpr std::string_view BASE_CALCULO = "BASE_CALCULO";
inline constexpr std::string_view MARGEM = "MARGEM";
inline constexpr std::string_view CALCULADO = "CALCULADO";
inline constexpr std::string_view AJUSTADO = "AJUSTADO";
inline constexpr std::string_view GRUPO_PRODUTO = "GRUPO_PRODUTO";
inline constexpr std::string_view SEQUENCIAL_ITEM_PRECO = "SEQUENCIAL_ITEM_PRECO";
inline constexpr std::string_view PRECO_ANTERIOR = "PRECO_ANTERIOR";
inline constexpr std::string_view MARGEM_AJUSTADA = "MARGEM_AJUSTADA";
inline constexpr std::string_view MARGEM_ATUAL = "MARGEM_ATUAL";
inline constexpr std::string_view SITUACAO = "SITUACAO";

}  // namespace pricing::fields

namespace pricing {

// Defines the worksheet's fields, in order, on a closed in-memory table (after
// removing any it had). Throws dataaccess::DataSetError when the table is open.
void defineWorksheetFields(dataaccess::MemTable& worksheet);

}  // namespace pricing
