// Reading the product list's rows into ListedProduct.
#include "pricing/listed_product.h"

#include <array>
#include <string_view>

#include "dataaccess/data_set.h"
#include "dataaccess/field.h"

namespace pricing {

namespace {

// Column order of m_fields.
enum Column : std::size_t {
  // Each enumerator's value indexes both kColumnNames and m_fields, so this order must match
  // kColumnNames entry for entry; ColumnCount sizes both.
  NumeroTabela,
  CodigoProduto,
  TipoPreco,
  Formula,
  PercentualComissao,
  PercentualMargem,
  PercentualInvestimentos,
  PercentualTaxaContratual,
  PercentualPrazoPagamento,
  PercentualImpostos,
  PrecoBase,
  FreteKg,
  FreteTonelada,
  QuantidadeKm,
  PermiteDesconto,
  VendaLiberada,
  SobConsulta,
  PermiteAlterarPreco,
  FormaApuracao,
  SequencialTabelaPreco,
  SequencialItemPreco,
  SequencialProduto,
  Preco,
  NaoTemBase,
  NovoProduto,
  SequencialCondicaoPagamento,
  CalculoAutomatico,
  Comissao,
  Desconto,
  Alterado,
  Alterado2,
  PrecoCusto,
  VencimentoCusto,
  FatorApuracao,
  ColumnCount
};

// Field names resolved once by the reader's constructor. An entry out of step with the enum would
// make read() store one column's value in another column's member.
constexpr std::array<std::string_view, ColumnCount> kColumnNames = {
    "NUMERO_TABELA",
    "CODIGO_PRODUTO",
    "TIPO_PRECO",
    "FORMULA",
    "PERCENTUAL_COMISSAO",
    "PERCENTUAL_MARGEM",
    "PERCENTUAL_INVESTIMENTOS",
    "PERCENTUAL_TAXA_CONTRATUAL",
    "PERCENTUAL_PRAZO_PAGAMENTO",
    "PERCENTUAL_IMPOSTOS",
    "PRECO_BASE",
    "FRETE_KG",
    "FRETE_TONELADA",
    "QUANTIDADE_KM",
    "PERMITE_DESCONTO",
    "VENDA_LIBERADA",
    "SOB_CONSULTA",
    "PERMITE_ALTERAR_PRECO",
    "FORMA_APURACAO",
    "SEQUENCIAL_TABELA_PRECO",
    "SEQUENCIAL_ITEM_PRECO",
    "SEQUENCIAL_PRODUTO",
    "PRECO",
    "NAO_TEM_BASE",
    "NOVO_PRODUTO",
    "SEQUENCIAL_CONDICAO_PAGAMENTO",
    "CALCULO_AUTOMATICO",
    "COMISSAO",
    "DESCONTO",
    "ALTERADO",
    "ALTERADO2",
    "PRECO_CUSTO",
    "VENCIMENTO_CUSTO",
    "FATOR_APURACAO",
};

// Keeps a null payment condition apart from 0, which asFloat alone would not.
std::optional<double> optionalFloat(const dataaccess::Field& field) {
  if (field.isNull()) return std::nullopt;
  return field.asFloat();
}

}  // namespace

// Resolves every field pointer once, in kColumnNames order, so read() does no name lookups per
// row.
ListedProductReader::ListedProductReader(dataaccess::DataSet& list) : m_list(list) {
  m_fields.reserve(ColumnCount);
  for (std::string_view name : kColumnNames) m_fields.push_back(&m_list.fieldByName(name));
}

// Reads the list's current record only; moving the cursor is the caller's job. Table number and
// product code are kept as text. Every other column goes through asFloat, including flag columns
// such as PermiteDesconto. Only the payment condition and the cost due date keep null apart.
ListedProduct ListedProductReader::read() const {
  const auto number = [this](Column column) { return m_fields[column]->asFloat(); };
  ListedProduct row;
  row.numeroTabelaText = m_fields[NumeroTabela]->asString();
  row.codigoProdutoText = m_fields[CodigoProduto]->asString();
  row.tipoPreco = m_fields[TipoPreco]->asString();
  row.formula = m_fields[Formula]->asString();
  row.percentualComissao = number(PercentualComissao);
  row.percentualMargem = number(PercentualMargem);
  row.percentualInvestimentos = number(PercentualInvestimentos);
  row.percentualTaxaContratual = number(PercentualTaxaContratual);
  row.percentualPrazoPagamento = number(PercentualPrazoPagamento);
  row.percentualImpostos = number(PercentualImpostos);
  row.precoBase = number(PrecoBase);
  row.freteKg = number(FreteKg);
  row.freteTonelada = number(FreteTonelada);
  row.quantidadeKm = number(QuantidadeKm);
  row.permiteDesconto = number(PermiteDesconto);
  row.vendaLiberada = number(VendaLiberada);
  row.sobConsulta = number(SobConsulta);
  row.permiteAlterarPreco = number(PermiteAlterarPreco);
  row.formaApuracao = number(FormaApuracao);
  row.sequencialTabelaPreco = number(SequencialTabelaPreco);
  row.sequencialItemPreco = number(SequencialItemPreco);
  row.sequencialProduto = number(SequencialProduto);
  row.preco = number(Preco);
  row.naoTemBase = number(NaoTemBase);
  row.novoProduto = number(NovoProduto);
  row.sequencialCondicaoPagamento = optionalFloat(*m_fields[SequencialCondicaoPagamento]);
  row.calculoAutomatico = number(CalculoAutomatico);
  row.comissao = number(Comissao);
  row.desconto = number(Desconto);
  row.alterado = number(Alterado);
  row.alterado2 = number(Alterado2);
  row.precoCusto = number(PrecoCusto);
  // A null due date leaves vencimentoCusto at its default instead of reading a date from it.
  if (!m_fields[VencimentoCusto]->isNull()) row.vencimentoCusto = m_fields[VencimentoCusto]->asDateTime();
  row.fatorApuracao = number(FatorApuracao);
  return row;
}

}  // namespace pricing
