// Applying the adjusted prices of the selected worksheet rows.
#include "pricing/price_application.h"

#include "base/decimal15.h"
#include "dataaccess/data_set.h"
#include "dataaccess/format_settings.h"
#include "dataaccess/query.h"
#include "pricing/dependent_table_pass.h"
#include "pricing/margin_rules.h"
#include "pricing/statements/price_application_statements.h"
#include "pricing/worksheet_fields.h"
#include "pricing/worksheet_selection.h"
#include "session/shared_routines.h"
#include "session/user_interface.h"

namespace pricing {

namespace {

// Runs a block through a query made for it; freed also when it fails.
template <typename Binder>
void runBlock(dataaccess::Connection& connection, std::span<const std::string_view> lines, Binder bind) {
  dataaccess::Query block(connection);
  for (std::string_view line : lines) block.sql().add(std::string(line));
  // bind runs only once the whole text has been added, since it sets parameters named in that
  // text.
  bind(block);
  block.execute();
}

std::string quotedTable(const ApplyScreenValues& screen) {
  // For a number of "2" and a caption of "TABELA VAREJO" this gives "2 - TABELA VAREJO" wrapped in
  // double quotes.
  return "\"" + screen.numeroTabelaText + " - " + screen.tabelaPrecoCaption + "\"";
}

}  // namespace

std::string invalidFormulaText(const ApplyScreenValues& screen) {
  // "\r" breaks the message into two lines.
  return "A tabela selecionada contém erros nas fórmulas.\rVerifique as fórmulas da Tabela " + quotedTable(screen) +
         ".";
}

std::string applyConfirmationText(const ApplyScreenValues& screen) {
  return "Confirma a atualização do Preço Ajustado dos Produtos selecionados na Tabela " + quotedTable(screen) +
         " e tabelas filhas?";
}

bool ExisteAjustadoZerado(dataaccess::DataSet& MemPlanilha, std::span<const int> filteredRecords) {
  return PrimeiroAjustadoZerado(MemPlanilha, filteredRecords) >= 0;
}

int PrimeiroAjustadoZerado(dataaccess::DataSet& MemPlanilha, std::span<const int> filteredRecords) {
  // -1 means no record failed. Once one is found, the remaining visits return at once, so the
  // first failing record in view order is kept.
  int first = -1;
  const int ajustado = MemPlanilha.fieldByName(fields::AJUSTADO).index();
  // The grid record's own value: a record sharing its key with another
  // locates that other row, whose price may be a different one.
  forEachSelectedRecord(MemPlanilha, filteredRecords, [&](int recordIndex) {
    if (first >= 0) return;
    // Empty or unparsable text counts as 0.0, so such a row is refused like a zero price.
    const double adjusted = dataaccess::tryParseFloat(MemPlanilha.textAt(recordIndex, ajustado)).value_or(0.0);
    // The item keeps the price rounded to 4 places: 0.00004 would be stored as 0.
    if (base::roundShown(adjusted, 4, base::RoundingMode::HalfAwayFromZero) <= 0.0) first = recordIndex;
  });
  return first;
}

std::optional<ApplyOutcome> refuseApplication(dataaccess::DataSet& MemPlanilha, std::span<const int> filteredRecords,
                                              const ApplyScreenValues& screen, session::UserInterface& userInterface) {
  // Nothing loaded is not a refusal here. The click checks it itself and returns NothingLoaded
  // without a message.
  if (!MemPlanilha.active() || MemPlanilha.isEmpty()) return std::nullopt;
  // Only the first failing check shows its warning, in the order formula, selection, adjusted
  // price.
  if (!screen.vFormulaValida) {
    userInterface.showMessage(invalidFormulaText(screen), session::MessageIcon::Warning);
    return ApplyOutcome::FormulaInvalid;
  }
  if (ContaSelecionados(MemPlanilha, filteredRecords) == 0) {
    userInterface.showMessage(kTextoNaoHaSelecionados, session::MessageIcon::Warning);
    return ApplyOutcome::NothingSelected;
  }
  if (ExisteAjustadoZerado(MemPlanilha, filteredRecords)) {
    userInterface.showMessage(kTextoAjustadoMaiorQueZero, session::MessageIcon::Warning);
    return ApplyOutcome::AdjustedNotPositive;
  }
  return std::nullopt;
}

ApplyOutcome btnAplicarPrecosClick(dataaccess::Connection& connection, dataaccess::DataSet& MemPlanilha,
                                   std::span<const int> filteredRecords, const ApplyScreenValues& screen,
                                   DependentTablePass& pass, WorksheetMargins& margins,
                                   session::UserInterface& userInterface, double* idHistorico) {
  // Checked before the refusals so an empty worksheet gives no message at all.
  if (!MemPlanilha.active() || MemPlanilha.isEmpty()) return ApplyOutcome::NothingLoaded;
  if (const std::optional<ApplyOutcome> refused = refuseApplication(MemPlanilha, filteredRecords, screen,
                                                                    userInterface)) {
    return *refused;
  }
  if (!userInterface.askYesNo(applyConfirmationText(screen), session::MessageIcon::Confirmation)) {
    return ApplyOutcome::Declined;
  }

  pass.vAtualizouFilha = false;
  // The guard lives until the function returns, covering every write below, including when
  // applySelectedRows throws.
  const dataaccess::DetachedControls guard(MemPlanilha);
  const double applied = applySelectedRows(connection, MemPlanilha, filteredRecords, screen, pass, userInterface);
  // Written only after all writes succeeded, since a database error leaves before this line.
  if (idHistorico != nullptr) *idHistorico = applied;
  // The margins are marked unchanged only once the application has gone through.
  margins.setAlteracao(false);
  userInterface.showMessage(kTextoAtualizacaoConcluida, session::MessageIcon::Information);
  return ApplyOutcome::Applied;
}

double applySelectedRows(dataaccess::Connection& connection, dataaccess::DataSet& MemPlanilha,
                       std::span<const int> filteredRecords, const ApplyScreenValues& screen,
                       DependentTablePass& pass, session::UserInterface& userInterface) {
  const session::BusyCursor busy(userInterface);

  // The header key is taken once, so the header and every product history row below carry the same
  // ID_HISTORICO_PRECIFICACAO.
  const double idHistorico = session::ProximoSequencial("ZEPRA_VEN.SQ_HISTORICO_PRECIFICACAO");
  runBlock(connection, kInsertHistoricoLines, [&](dataaccess::Query& block) {
    block.paramByName("ID_HISTORICO_PRECIFICACAO").setAsFloat(idHistorico);
    block.paramByName("SEQUENCIAL_TABELA_PRECO").setAsFloat(screen.vSequencialTabelaPreco);
    // The header starts with ATUALIZOU_FILHA at 0. It is only changed by the block after the
    // dependent-table pass.
    block.paramByName("ATUALIZOU_FILHA").setAsInteger(0);
  });

  // Fields are looked up once. Inside the loop asFloat reads whichever row forEachSelectedRow has
  // made current.
  const dataaccess::Field& item = MemPlanilha.fieldByName(fields::SEQUENCIAL_ITEM_PRECO);
  const dataaccess::Field& ajustado = MemPlanilha.fieldByName(fields::AJUSTADO);
  const dataaccess::Field& anterior = MemPlanilha.fieldByName(fields::PRECO_ANTERIOR);
  const dataaccess::Field& base = MemPlanilha.fieldByName(fields::BASE_CALCULO);
  const dataaccess::Field& margem = MemPlanilha.fieldByName(fields::MARGEM);
  const dataaccess::Field& calculado = MemPlanilha.fieldByName(fields::CALCULADO);
  // One query is built for all rows. Its parameters are rebound and it is executed once per
  // selected row.
  dataaccess::Query productBlock(connection);
  for (std::string_view line : kAplicaPrecoProdutoLines) productBlock.sql().add(std::string(line));
  forEachSelectedRow(MemPlanilha, filteredRecords, [&] {
    // Each product row takes its own key from the product sequence.
    const double idProduto = session::ProximoSequencial("ZEPRA_VEN.SQ_HIST_PRECIFICACAO_PROD");
    // PRECO and PRECO_AJUSTADO both receive the row's adjusted price.
    productBlock.paramByName("PRECO").setAsFloat(ajustado.asFloat());
    productBlock.paramByName("SEQUENCIAL_ITEM_PRECO").setAsFloat(item.asFloat());
    productBlock.paramByName("HIST_PRECIFICACAO_PROD").setAsFloat(idProduto);
    productBlock.paramByName("ID_HISTORICO_PRECIFICACAO").setAsFloat(idHistorico);
    productBlock.paramByName("PRECO_ANTERIOR").setAsFloat(anterior.asFloat());
    productBlock.paramByName("TIPO_BASE").setAsString(screen.baseCalculoText);
    productBlock.paramByName("BASE_CALCULO").setAsFloat(base.asFloat());
    productBlock.paramByName("MARGEM").setAsFloat(margem.asFloat());
    productBlock.paramByName("PRECO_CALCULADO").setAsFloat(calculado.asFloat());
    productBlock.paramByName("PRECO_AJUSTADO").setAsFloat(ajustado.asFloat());
    productBlock.execute();
  });

  // Cleared here so that only this pass can set it, whatever ran before.
  pass.vAtualizouFilha = false;
  pass.AtualizaTabelasFilhas(screen.vSequencialTabelaPreco);
  // The header is flagged only when the pass reported that it handled a dependent table's product.
  if (pass.vAtualizouFilha) {
    runBlock(connection, kAtualizouFilhaLines, [&](dataaccess::Query& block) {
      block.paramByName("ID_HISTORICO_PRECIFICACAO").setAsFloat(idHistorico);
    });
  }
  return idHistorico;
}

}  // namespace pricing
