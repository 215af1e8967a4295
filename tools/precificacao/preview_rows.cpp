// Flattening the cascade preview into rows.
#include "preview_rows.h"

#include <array>
#include <optional>
#include <string_view>

#include "dataaccess/format_settings.h"

namespace precificacao {

namespace {

// The 24 column names in output order. Every PreviewRow carries all of them, so each row has the
// same columns and a CSV header taken from the first row written fits every later row.
constexpr std::array<std::string_view, 24> kColumns = {
    "LINHA",          "SEQUENCIAL_TABELA_PRECO", "NUMERO_TABELA",     "CODIGO_PRODUTO",    "ACAO",
    "PRECO_ANTERIOR", "PRECO_BASE",              "PRECO_CALCULADO",   "PRECO_NOVO",        "SITUACAO",
    "VARIACAO",       "POSICAO_VARIACAO",        "ATUALIZACOES",      "INCLUSOES",         "EXCLUSOES",
    "LINHAS_SITUACAO_0", "LINHAS_SITUACAO_1",    "LINHAS_SITUACAO_2", "NAO_ALCANCADOS",    "MENSAGEM",
    "REFERENCIA_ABAIXO_DA_BASE", "NIVEL",                "SEQUENCIAL_TABELA_BASE", "CICLO"};

// A row with every column, null until set.
class PreviewRow {
 public:
  // Each column starts as a null OutputValue, and then LINHA is set to the row kind, such as
  // "tabela" or "produto".
  explicit PreviewRow(std::string_view kind) {
    for (std::string_view column : kColumns) m_row.emplace_back(std::string(column), OutputValue{});
    set("LINHA", OutputValue::string(std::string(kind)));
  }
  // Finds the column by a linear search over the 24 names. A name missing from kColumns matches
  // nothing, and the call then changes nothing.
  void set(std::string_view column, OutputValue value) {
    for (auto& [name, cell] : m_row) {
      if (name == column) cell = std::move(value);
    }
  }
  void number(std::string_view column, double value) { set(column, OutputValue::number(value)); }
  // An empty optional leaves the column null rather than writing zero.
  void number(std::string_view column, const std::optional<double>& value) {
    if (value) number(column, *value);
  }
  const OutputRow& row() const { return m_row; }

 private:
  OutputRow m_row;
};

// Gives the word written in ACAO. The return after the switch covers a value that matches no case.
const char* actionText(pricing::PreviewAction action) {
  switch (action) {
    case pricing::PreviewAction::Update: return "atualiza";
    case pricing::PreviewAction::Insert: return "inclui";
    case pricing::PreviewAction::Delete: return "exclui";
    case pricing::PreviewAction::None: return "nada";
  }
  return "nada";
}

}  // namespace

// Writes in a fixed order: every below-basis price, then every below-minimum-margin price, then
// for each dependent table its summary row followed by its product rows.
void writeCascadePreview(RowOutput& output, const pricing::CascadePreview& preview) {
  for (const pricing::NewReferencePrice& price : preview.belowBasis) {
    PreviewRow row("abaixo_da_base");
    row.set("CODIGO_PRODUTO", OutputValue::code(price.codigoProduto));
    row.number("PRECO_NOVO", price.ajustado);
    row.number("PRECO_BASE", price.baseCalculo);
    output.write(row.row());
  }
  for (const pricing::NewReferencePrice& price : preview.belowMinimumMargin) {
    PreviewRow row("abaixo_da_margem_minima");
    row.set("CODIGO_PRODUTO", OutputValue::code(price.codigoProduto));
    row.number("PRECO_NOVO", price.ajustado);
    row.number("PRECO_BASE", price.baseCalculo);
    // When the preview has no minimum margin, the message shows it as 0.
    row.set("MENSAGEM", OutputValue::string("Marg.Aj. " + dataaccess::formatFloat(price.margemAjustada) +
                                            " abaixo da margem mínima de " +
                                            dataaccess::formatFloat(preview.minimumMargin.value_or(0)) + " %"));
    output.write(row.row());
  }
  for (const pricing::DependentTablePreview& table : preview.tables) {
    PreviewRow summary("tabela");
    summary.number("SEQUENCIAL_TABELA_PRECO", table.sequencialTabelaPreco);
    summary.set("NUMERO_TABELA", OutputValue::code(table.numeroTabela));
    summary.number("ATUALIZACOES", table.updates);
    summary.number("INCLUSOES", table.inserts);
    summary.number("EXCLUSOES", table.deletions);
    // The counts are read at indices 0, 1 and 2, so linesBySituation must hold at least three
    // entries.
    summary.number("LINHAS_SITUACAO_0", table.linesBySituation[0]);
    summary.number("LINHAS_SITUACAO_1", table.linesBySituation[1]);
    summary.number("LINHAS_SITUACAO_2", table.linesBySituation[2]);
    summary.number("NAO_ALCANCADOS", table.skipped);
    summary.number("NIVEL", table.level);
    summary.number("SEQUENCIAL_TABELA_BASE", table.sequencialTabelaBase);
    // CICLO, like REFERENCIA_ABAIXO_DA_BASE below, is always 1 or 0 and never null.
    summary.number("CICLO", table.cycle ? 1 : 0);
    // Only a table that failed gets a product code and a message on its summary row.
    if (table.failure) {
      summary.set("CODIGO_PRODUTO", OutputValue::code(table.failure->codigoProduto));
      summary.set("MENSAGEM", OutputValue::string(table.failure->message));
    }
    output.write(summary.row());
    // Loops by index because largestChanges holds positions into products.
    for (std::size_t index = 0; index < table.products.size(); ++index) {
      const pricing::PreviewProduct& product = table.products[index];
      PreviewRow row("produto");
      row.number("SEQUENCIAL_TABELA_PRECO", table.sequencialTabelaPreco);
      row.set("NUMERO_TABELA", OutputValue::code(table.numeroTabela));
      row.set("CODIGO_PRODUTO", OutputValue::code(product.codigoProduto));
      row.set("ACAO", OutputValue::string(actionText(product.action)));
      row.number("PRECO_ANTERIOR", product.precoAnterior);
      row.number("PRECO_BASE", product.precoBase);
      row.number("PRECO_CALCULADO", product.precoCalculado);
      row.number("PRECO_NOVO", product.precoNovo);
      if (product.situacao) row.number("SITUACAO", *product.situacao);
      // In percent, as the screen's preview shows it.
      if (const std::optional<double> change = product.relativeChange()) row.number("VARIACAO", *change * 100);
      // The product at position 0 of largestChanges gets POSICAO_VARIACAO 1. A product not listed
      // keeps it null, and if an index is listed twice the later rank wins.
      for (std::size_t rank = 0; rank < table.largestChanges.size(); ++rank) {
        if (table.largestChanges[rank] == index) row.number("POSICAO_VARIACAO", static_cast<double>(rank + 1));
      }
      row.number("REFERENCIA_ABAIXO_DA_BASE", product.referenceBelowBasis ? 1 : 0);
      row.number("NIVEL", table.level);
      output.write(row.row());
    }
  }
}

}  // namespace precificacao
