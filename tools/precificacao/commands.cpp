// The five commands: each one the sequence of rule calls a user's clicks make
// on the screen, with the answers the command line gave.
#include "commands.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <numeric>
#include <optional>
#include <sstream>
#include <unordered_map>

#include "batch_session.h"
#include "console_user_interface.h"
#include "dataaccess/data_set.h"
#include "dataaccess/format_settings.h"
#include "formula/text_folding.h"
#include "options.h"
#include "preview_rows.h"
#include "price_file.h"
#include "price_sheet_file.h"
#include "pricing/adjusted_price_import.h"
#include "pricing/price_application.h"
#include "pricing/pricing_history.h"
#include "pricing/worksheet_fields.h"
#include "pricing/worksheet_rounding.h"
#include "pricing/worksheet_selection.h"
#include "progress.h"
#include "row_filter.h"
#include "row_output.h"
#include "session/installation_settings.h"
#include "session/terminal_password.h"

namespace precificacao {

namespace {

// Exit statuses as commands.h states them: 1 when a command failed or a rule refused, 2 for a
// usage error; success is returned as a literal 0.
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// Everything a command needs, held as references to objects on runCommandLine's stack. status()
// returns 1 even when a command reached its end, if the console user interface showed any warning
// or error along the way, so a refusal reported only as a message still fails the job.
struct Run {
  const Options& options;
  BatchSession& session;
  RowOutput& output;
  ConsoleUserInterface& userInterface;
  std::istream& in;
  int status() const { return userInterface.failed() ? kFailed : 0; }
};

// PRECIFICACAO_DB_PASSWORD from the environment, else from the installation
// settings file, else typed on the terminal; nothing when there is no terminal.
// Throws session::SettingsError for an unreadable or unsafe settings file.
std::optional<std::string> databasePassword(std::ostream& err, const std::string& user) {
  // An empty databasePassword from the settings counts as none, so the terminal prompt is reached;
  // the prompt names the user given with --user.
  const session::InstallationSettings settings = session::loadInstallationSettings();
  if (!settings.databasePassword.empty()) return settings.databasePassword;
  return session::readPasswordFromTerminal(err, "Senha de " + user + ": ");
}

// Field names are compared ignoring case and the first match wins. A missing field is a
// UsageError, so a --filter naming a column the worksheet lacks ends with the usage text and
// status 2.
int fieldIndex(dataaccess::DataSet& dataSet, std::string_view name) {
  for (int index = 0; index < dataSet.fieldCount(); ++index) {
    if (formula::equalIgnoringCase(dataSet.field(index).name(), name)) return index;
  }
  throw UsageError("a planilha não tem o campo " + std::string(name));
}

// Worksheet keys may arrive as a double, a 64-bit integer or a Decimal, and each is turned into a
// double to match the file's keys. Any other alternative gives nothing, so that record stays out
// of the look-up.
std::optional<double> numberOf(const dataaccess::Value& value) {
  if (const auto* real = std::get_if<double>(&value)) return *real;
  if (const auto* integer = std::get_if<std::int64_t>(&value)) return static_cast<double>(*integer);
  if (const auto* decimal = std::get_if<dataaccess::Decimal>(&value)) return decimal->toDouble();
  return std::nullopt;
}

// The order is required: the table is chosen only after the warehouse, and the worksheet is loaded
// only after both. && stops at the first refusal, whose message the rule has already shown.
bool prepareWorksheet(Run& run) {
  return run.session.chooseWarehouse(run.options.warehouse) && run.session.chooseTable(run.options.table) &&
         run.session.loadWorksheet(run.options.basis, run.options.months);
}

// Writes every record of the loaded worksheet; a warning shown while loading still turns the
// status into 1.
int load(Run& run) {
  if (!prepareWorksheet(run)) return kFailed;
  run.output.writeAll(run.session.worksheet());
  return run.status();
}

// The records of a sheet's products, their prices written as adjusted
// through the post rule; nothing when a line names no row of the worksheet.
std::optional<std::vector<int>> adjustFromSheet(Run& run, const spreadsheet::SheetTable& table) {
  dataaccess::DataSet& worksheet = run.session.worksheet();
  // The whole sheet is refused at its first unmatched line, reported by that line's number, before
  // applyPriceImport writes any price, so a sheet is applied either entirely or not at all.
  const pricing::PriceImport import = pricing::matchPriceSheet(worksheet, strictPriceSheet(table));
  if (!import.unmatchedLines.empty()) {
    run.userInterface.showMessage("Linha " + std::to_string(import.unmatchedLines.front()) +
                                      " do arquivo de preços: o produto não está na planilha carregada.",
                                  session::MessageIcon::Error);
    return std::nullopt;
  }
  pricing::applyPriceImport(worksheet, run.session.margins(), import);
  std::vector<int> records;
  // The records are returned in the order of import.matched, for the rounding and apply steps that
  // follow.
  for (const pricing::MatchedPrice& match : import.matched) records.push_back(match.record);
  return records;
}

// The records of the worksheet whose item keys the file names, their prices written as adjusted.
std::optional<std::vector<int>> adjustFromFile(Run& run) {
  std::string content;
  // "-" takes the whole of standard input. A named file is opened in binary mode, so priceSheetOf
  // sees its bytes without line-ending translation.
  if (run.options.pricesFile == "-") {
    content.assign(std::istreambuf_iterator<char>(run.in), std::istreambuf_iterator<char>());
  } else {
    std::ifstream file(run.options.pricesFile, std::ios::binary);
    // A runtime_error and not a UsageError: runCommandLine reports it as an error with status 1
    // and no usage text.
    if (!file) throw std::runtime_error("não foi possível ler " + run.options.pricesFile);
    content.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  // Content that priceSheetOf recognises as a sheet takes the sheet path; anything else is read as
  // lines of SEQUENCIAL_ITEM_PRECO and AJUSTADO.
  if (const auto table = priceSheetOf(run.options.pricesFile, content)) return adjustFromSheet(run, *table);
  std::istringstream lines(content);
  const std::vector<AdjustedPrice> prices = readAdjustedPrices(lines);
  dataaccess::DataSet& worksheet = run.session.worksheet();
  const int keyIndex = fieldIndex(worksheet, pricing::fields::SEQUENCIAL_ITEM_PRECO);
  // One look-up per line of the file: a site's file names every product.
  std::unordered_map<double, int> recordOfItem;
  // When two records share a key, emplace keeps the first one.
  recordOfItem.reserve(static_cast<std::size_t>(worksheet.recordCount()));
  for (int record = 0; record < worksheet.recordCount(); ++record) {
    if (const auto key = numberOf(worksheet.valueAt(record, keyIndex))) recordOfItem.emplace(*key, record);
  }
  std::vector<int> records;
  records.reserve(prices.size());
  // Every line must name a loaded item. The first unknown item ends the command before any record
  // is marked or edited, so the worksheet is left as it was loaded.
  for (const AdjustedPrice& price : prices) {
    const auto found = recordOfItem.find(price.sequencialItemPreco);
    if (found == recordOfItem.end()) {
      run.userInterface.showMessage("O item " + pricing::codeText(price.sequencialItemPreco) +
                                        " não está na planilha carregada.",
                                    session::MessageIcon::Error);
      return std::nullopt;
    }
    records.push_back(found->second);
  }
  pricing::MarcarRegistros(worksheet, records, 1);
  // records[i] was found for prices[i], so one index pairs each record with its price.
  for (std::size_t index = 0; index < records.size(); ++index) {
    // setRecNo counts from 1 while records holds 0-based indexes: record 0 is RecNo 1.
    worksheet.setRecNo(records[index] + 1);
    worksheet.edit();
    worksheet.fieldByName(pricing::fields::AJUSTADO).setAsFloat(prices[index].ajustado);
    // The margins' change handler runs between setting AJUSTADO and post, as the screen's edit
    // event would, so whatever it derives is posted with the price.
    run.session.margins().viewPlanilhaAJUSTADOPropertiesEditValueChanged();
    worksheet.post();
  }
  return records;
}

// The records the filters show, given the margin over the basis and adjusted to the calculated price.
std::optional<std::vector<int>> adjustByMargin(Run& run) {
  dataaccess::DataSet& worksheet = run.session.worksheet();
  std::vector<int> filterFields;
  // Filter names are resolved once, before the record loop, so an unknown field fails before any
  // record is read or marked.
  for (const RowFilter& filter : run.options.filters) filterFields.push_back(fieldIndex(worksheet, filter.field));
  std::vector<int> records;
  // A record is kept only if it passes every filter; the inner loop stops at the first one that
  // fails, and with no filters every record is kept.
  for (int record = 0; record < worksheet.recordCount(); ++record) {
    bool shown = true;
    for (std::size_t index = 0; index < filterFields.size() && shown; ++index) {
      shown = rowPasses(worksheet, record, filterFields[index], run.options.filters[index]);
    }
    if (shown) records.push_back(record);
  }
  pricing::MarcarRegistros(worksheet, records, 1);
  pricing::WorksheetMargins& margins = run.session.margins();
  // The margin is applied first and the adjusted price recalculated after it. || skips the
  // recalculation when the application is not Done, and any outcome other than Done fails the
  // command.
  if (margins.btnAplicarMargemClick(worksheet, records, run.session.basis(), *run.options.margin,
                                    run.userInterface) != pricing::MarginOutcome::Done ||
      margins.btnRecalcularMargemClick(worksheet, records, run.userInterface) != pricing::MarginOutcome::Done) {
    return std::nullopt;
  }
  return records;
}

// The history header the apply wrote, read back by its key: another job
// applying to the same table at the same time writes headers of its own.
OutputRow appliedHeader(Run& run, double idHistorico) {
  dataaccess::Query query(run.session.connection());
  query.sql().add("SELECT id_historico_precificacao, atualizou_tabela_filha");
  query.sql().add("  FROM zepra_ven.historico_precificacao");
  query.sql().add(" WHERE id_historico_precificacao = :id_historico_precificacao");
  // The key is the one btnAplicarPrecosClick filled in; both columns are written out as numbers.
  query.paramByName("id_historico_precificacao").setAsFloat(idHistorico);
  query.open();
  return {{"ID_HISTORICO_PRECIFICACAO", OutputValue::number(query.fieldByName("id_historico_precificacao").asFloat())},
          {"ATUALIZOU_TABELA_FILHA", OutputValue::number(query.fieldByName("atualizou_tabela_filha").asFloat())}};
}

// The installation's minimum margin for the warehouse's company, if any.
std::optional<double> minimumMargin(Run& run) {
  // The settings are loaded again on each call; the company is the one the reference selection
  // holds for the chosen warehouse.
  return session::minimumMarginOf(session::loadInstallationSettings(),
                                  run.session.selection().vEmpresaAlmoxarifado());
}

// What the apply would do to the dependent tables; nothing is written.
int preview(Run& run, const std::vector<int>& records) {
  pricing::ReferenceSelection& selection = run.session.selection();
  // The previewer receives callbacks rather than values, so the company and the reference price
  // type are read from the selection when the previewer asks for them. The selection is captured
  // by reference and outlives the previewer, which ends with this function.
  pricing::CascadePreviewer previewer(
      run.session.connection(),
      {[&selection] { return selection.vEmpresaAlmoxarifado(); },
       [&selection] { return pricing::tipoPrecoReferencia(selection.Q_TabelaPreco()); }});
  previewer.setCascadeScope(run.options.cascade);
  const std::vector<pricing::NewReferencePrice> prices =
      pricing::selectedNewPrices(run.session.worksheet(), records);
  pricing::CascadePreview cascade = previewer.preview(selection.vSequencialTabelaPreco(), prices);
  // The below-minimum marks are added to the preview only when the settings give a minimum margin
  // for the company.
  if (const std::optional<double> minimum = minimumMargin(run)) pricing::markBelowMinimumMargin(cascade, prices, *minimum);
  writeCascadePreview(run.output, cascade);
  return run.status();
}

int apply(Run& run) {
  if (!prepareWorksheet(run)) return kFailed;
  // parseOptions requires exactly one of --margin and --prices for apply, so the file path is
  // taken only when --prices was given.
  const std::optional<std::vector<int>> records =
      run.options.margin ? adjustByMargin(run) : adjustFromFile(run);
  if (!records) return kFailed;
  // The ending comes last: a margin after it would spoil it.
  if (run.options.round &&
      pricing::roundSelectedPrices(run.session.worksheet(), *records, *run.options.round, run.session.margins(),
                                   run.userInterface)
              .result != pricing::RoundingResult::Done) {
    return kFailed;
  }
  // The values the apply and refusal rules read from the screen: formula validity, the reference
  // table's key, its number and caption, and the basis label.
  pricing::ApplyScreenValues screen;
  screen.vFormulaValida = run.session.selection().vFormulaValida();
  screen.vSequencialTabelaPreco = run.session.selection().vSequencialTabelaPreco();
  screen.numeroTabelaText = run.session.numeroTabela();
  screen.tabelaPrecoCaption = run.session.tabelaPreco();
  // The basis was checked to be 0 to 3 when parsed, so it always indexes baseCalculoTexts; basis
  // 1, the default, gives the Última Entrada label.
  screen.baseCalculoText = std::string(pricing::baseCalculoTexts[run.session.basis()]);
  if (run.options.dryRun) {
    // A preview shows what the apply would do: of input it refuses, nothing.
    if (run.session.worksheet().isEmpty() ||
        pricing::refuseApplication(run.session.worksheet(), *records, screen, run.userInterface)) {
      return kFailed;
    }
    // Only reached once every refusal has passed; nothing is written in this branch.
    return preview(run, *records);
  }
  // Counted before the apply and reported as SELECIONADOS next to the history header.
  const int selected = pricing::ContaSelecionados(run.session.worksheet(), *records);
  if (const std::optional<double> minimum = minimumMargin(run)) {
    // A warning for the job's log, not a refusal: the apply goes on.
    pricing::CascadePreview below;
    // A fresh CascadePreview only collects the below-minimum marks; nothing else in it is used.
    pricing::markBelowMinimumMargin(below, pricing::selectedNewPrices(run.session.worksheet(), *records), *minimum);
    if (!below.belowMinimumMargin.empty()) {
      run.userInterface.showMessage(std::to_string(below.belowMinimumMargin.size()) +
                                        " abaixo da margem mínima de " + dataaccess::formatFloat(*minimum) + " %",
                                    session::MessageIcon::Information);
    }
  }
  // Stays 0 unless the apply writes the new header's key; it is read back only when the outcome is
  // Applied.
  double idHistorico = 0;
  if (pricing::btnAplicarPrecosClick(run.session.connection(), run.session.worksheet(), *records, screen,
                                     run.session.pass(), run.session.margins(), run.userInterface,
                                     &idHistorico) != pricing::ApplyOutcome::Applied) {
    return kFailed;
  }
  // One summary row: the header's key, ATUALIZOU_TABELA_FILHA, then SELECIONADOS.
  OutputRow summary = appliedHeader(run, idHistorico);
  summary.emplace_back("SELECIONADOS", OutputValue::number(selected));
  run.output.write(summary);
  return run.status();
}

int history(Run& run) {
  pricing::PricingHistory history(run.session.connection());
  if (!history.search(run.options.from, run.options.to, run.userInterface)) return kFailed;
  // --products writes the product rows of the headers found; otherwise the headers themselves are
  // written.
  if (run.options.products) {
    run.output.writeAll(history.Q_HistoricoProduto());
  } else {
    run.output.writeAll(history.Q_Historico(), {"SELECIONA"});
  }
  return run.status();
}

// An application's number: digits only (no sign, point, exponent, nan or inf).
double idArgument(const std::string& text) {
  // from_chars into an unsigned integer accepts no sign or point, so "+5" or "3.0" is refused. At
  // most 15 digits keeps the id below 2^53, where a double holds every integer exactly. 0 is
  // refused as well.
  std::uint64_t id = 0;
  const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), id);
  if (text.empty() || text.size() > 15 || error != std::errc() || stop != text.data() + text.size() || id == 0) {
    throw UsageError("'" + text + "' não é o número de uma atualização");
  }
  return static_cast<double>(id);
}

int undo(Run& run) {
  // The id is checked before any database work, so a bad argument is a usage error with status 2.
  const double id = idArgument(run.options.argument);
  if (!run.session.chooseWarehouse(run.options.warehouse)) return kFailed;
  // For undo, --table is optional; it is only chosen when given.
  if (!run.options.table.empty() && !run.session.chooseTable(run.options.table)) return kFailed;
  dataaccess::Query when(run.session.connection());
  when.sql().add("SELECT data FROM zepra_ven.historico_precificacao");
  when.sql().add(" WHERE id_historico_precificacao = :id_historico_precificacao");
  when.paramByName("id_historico_precificacao").setAsFloat(id);
  when.open();
  if (when.isEmpty()) {
    run.userInterface.showMessage("A atualização " + run.options.argument + " não existe.",
                                  session::MessageIcon::Error);
    return kFailed;
  }
  // std::floor drops the time of day, so the search runs over the whole day on which the
  // application was recorded, with that day as both ends.
  const double day = std::floor(when.fieldByName("data").asDateTime());
  pricing::PricingHistory history(run.session.connection());
  if (!history.search(day, day, run.userInterface)) return kFailed;
  dataaccess::Query& headers = history.Q_Historico();
  // An id absent from that day's headers fails here without a message of its own.
  if (!headers.locate("ID_HISTORICO_PRECIFICACAO", id)) return kFailed;
  // The located position is converted from RecNo's 1-based count to a record index.
  const int record = headers.recNo() - 1;
  // The header is ticked in SELECIONA as a user would tick it, since the undo rule works on the
  // ticked records passed to it.
  headers.edit();
  headers.fieldByName("SELECIONA").setAsFloat(1);
  headers.post();
  const std::vector<int> records{record};
  if (history.btnDesfazerAtualizacaoClick(records, run.session.pass(), run.userInterface, {}) !=
      pricing::UndoOutcome::Undone) {
    return kFailed;
  }
  // A successful undo that restored no row means there was nothing left to restore.
  if (history.lastRestoredRows() == 0) {
    // Another session undid it between our reading and our restore.
    run.userInterface.showMessage("A atualização " + run.options.argument + " já foi desfeita por outra sessão.",
                                  session::MessageIcon::Error);
    return kFailed;
  }
  run.output.write({{"ID_HISTORICO_PRECIFICACAO", OutputValue::number(id)},
                    {"DESFEITA", OutputValue::number(1)}});
  return run.status();
}

int repriceDependents(Run& run) {
  // Here the positional TABELA names the reference table; --table is not used.
  if (!run.session.chooseWarehouse(run.options.warehouse) || !run.session.chooseTable(run.options.argument)) {
    return kFailed;
  }
  pricing::DependentTablePass& pass = run.session.pass();
  // The flag is reset so the output reports only whether this pass updated a dependent table.
  pass.vAtualizouFilha = false;
  pass.AtualizaTabelasFilhas(run.session.selection().vSequencialTabelaPreco());
  run.output.write({{"SEQUENCIAL_TABELA_PRECO", OutputValue::number(run.session.selection().vSequencialTabelaPreco())},
                    {"ATUALIZOU_TABELA_FILHA", OutputValue::number(pass.vAtualizouFilha ? 1 : 0)}});
  return run.status();
}

int runCommand(Run& run) {
  const std::string& command = run.options.command;
  // parseOptions accepts only the five command names, so whatever is not matched above is
  // reprice-dependents.
  if (command == "load") return load(run);
  if (command == "apply") return apply(run);
  if (command == "history") return history(run);
  if (command == "undo") return undo(run);
  return repriceDependents(run);
}

}  // namespace

int runCommandLine(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
                   std::ostream& err) {
  try {
    const Options options = parseOptions(arguments);
    // Help returns before any password is looked for, so it needs no database.
    if (options.help) {
      RowOutput help(out, OutputFormat::JsonLines);
      out << usage();
      help.finish();
      return 0;
    }
    // The password is found before connecting; having none is reported as a usage problem with
    // status 2.
    const std::optional<std::string> password = databasePassword(err, options.user);
    if (!password) {
      err << "precificacao: defina PRECIFICACAO_DB_PASSWORD, no ambiente ou no arquivo PRECIFICACAO_SETTINGS"
             " (sem terminal para pedir a senha)\n";
      return kUsage;
    }
    // Declared before batch so that it is destroyed after it. BatchSession's constructor connects
    // and may throw, and that is caught below with status 1.
    ConsoleUserInterface userInterface(err);
    BatchSession batch(options, *password, userInterface);
    Progress progress(err, standardErrorIsTerminal());
    // The callback captures progress by reference; it is only called during runCommand, while
    // progress is still alive.
    batch.setProgress([&](double dependentKey, int done, int total) {
      progress.update("tabela " + pricing::codeText(dependentKey), done, total);
    });
    RowOutput output(out, options.format);
    Run run{options, batch, output, userInterface, in};
    const int status = runCommand(run);
    // finish is reached only on a normal return; after an exception the output is left unfinished.
    output.finish();
    return status;
  } catch (const UsageError& error) {
    // A UsageError, thrown by parsing, idArgument or fieldIndex, prints its reason followed by the
    // usage text.
    err << "precificacao: " << error.what() << "\n\n" << usage();
    return kUsage;
  } catch (const std::exception& error) {
    // Any other failure, including database and settings errors raised in BatchSession's
    // constructor, ends with status 1.
    err << "precificacao: erro: " << error.what() << "\n";
    return kFailed;
  }
}

}  // namespace precificacao
