// The dependent-table pass and the write of one listed product.
#include "pricing/dependent_table_pass.h"

#include <exception>
#include <optional>
#include <vector>

#include "dataaccess/connection.h"
#include "dataaccess/query.h"
#include "formula/price_sheet.h"
#include "formula/workbook.h"
#include "pricing/price_formula_loading.h"
#include "pricing/price_writer.h"
#include "pricing/reference_selection.h"
#include "pricing/statements/atualiza_preco_statement.h"
#include "pricing/statements/price_write_statements.h"
#include "session/shared_routines.h"
#include "session/user_interface.h"

namespace pricing {

namespace {

// Any std::exception from reading the result name is turned into its message. The write decision
// then receives the error text instead of the pass being interrupted by an exception.
EvaluatedPrice readValor(const formula::Workbook& workbook) {
  try {
    return workbook.readNameAsNumber(formula::kPriceResultName);
  } catch (const std::exception& error) {
    return std::string(error.what());
  }
}

// Returns the keys in the order the query yields them. The key field is looked up once, before the
// loop, and reused for every row.
std::vector<double> dependentTables(dataaccess::Connection& connection, double baseKey) {
  dataaccess::Query query(connection);
  for (std::string_view line : kTabelasFilhasLines) query.sql().add(std::string(line));
  query.paramByName("SEQUENCIAL_TABELA_BASE").setAsFloat(baseKey);
  query.open();
  std::vector<double> keys;
  keys.reserve(static_cast<std::size_t>(query.recordCount()));
  dataaccess::Field& key = query.fieldByName("SEQUENCIAL_TABELA_PRECO");
  for (query.first(); !query.eof(); query.next()) keys.push_back(key.asFloat());
  return keys;
}

}  // namespace

std::string textoTabelaEmCiclo(const std::string& numeroTabela) {
  return "A tabela " + numeroTabela +
         " leva de volta a si mesma pelas tabelas base: foi atualizada uma única vez, e as tabelas baseadas nela "
         "não foram atualizadas de novo.";
}

// The statement text is loaded once here. processTable only closes the query, rebinds its key and
// reopens it.
DependentTablePass::DependentTablePass(dataaccess::Connection& connection, formula::Workbook& workbook,
                                       session::UserInterface& userInterface, DependentTablePassSources sources)
    : m_connection(connection),
      m_workbook(workbook),
      m_userInterface(userInterface),
      m_sources(std::move(sources)),
      m_atualizaPreco(std::make_unique<dataaccess::Query>(connection)),
      m_writer(std::make_unique<PriceWriter>(connection)) {
  for (std::string_view line : kAtualizaPrecoStatementLines) m_atualizaPreco->sql().add(std::string(line));
}

DependentTablePass::~DependentTablePass() = default;

// planCascade asks dependentTables for each table's children through the lambda. Before each
// table, tabela_preco and vid_ajuste_preco return to 0, so that table's first product opens a new
// adjustment record. The cycle warning comes after the table is priced, using the number
// processTable returns.
void DependentTablePass::AtualizaTabelasFilhas(double baseKey) {
  const std::vector<CascadeTable> plan =
      planCascade(baseKey, m_scope, [this](double key) { return dependentTables(m_connection, key); });
  std::vector<double> tables;
  tables.reserve(plan.size());
  for (const CascadeTable& table : plan) tables.push_back(table.key);
  DependentTablePassStep step;
  // The span points into the local vector tables. That vector lives until this method returns, so
  // every call to tell sees valid keys.
  step.tables = tables;
  for (std::size_t index = 0; index < tables.size(); ++index) {
    tabela_preco = 0;
    vid_ajuste_preco = 0;
    step.tableIndex = index;
    step.listRead = false;
    step.done = 0;
    step.total = 0;
    tell(step);
    const std::string numero = processTable(tables[index], step);
    if (plan[index].cycle) m_userInterface.showMessage(textoTabelaEmCiclo(numero), session::MessageIcon::Warning);
  }
  // The last report has tableIndex equal to tables.size() and finished set.
  step.tableIndex = tables.size();
  step.finished = true;
  tell(step);
}

std::string DependentTablePass::processTable(double dependentKey, DependentTablePassStep& step) {
  std::optional<ListedProduct> current;
  // Readings start empty for every table, so nothing read for one table carries over to the next.
  m_table.emplace(TableReadings{dependentKey, std::nullopt, std::nullopt, std::nullopt});
  try {
    dataaccess::Query& list = *m_atualizaPreco;
    list.close();
    list.paramByName("SEQUENCIAL_TABELA_PRECO").setAsFloat(dependentKey);
    // The rows are all read here, before the first write: products the pass
    // inserts into D are never listed again.
    list.open();
    const ListedProductReader reader(list);
    const int total = list.recordCount();
    int done = 0;
    step.listRead = true;
    step.total = total;
    tell(step);
    for (list.first(); !list.eof(); list.next()) {
      current = reader.read();
      evaluateListedProduct(m_workbook, *current, m_userInterface);
      AtualizaPrecosTabela(m_workbook, *current);
      vAtualizouFilha = true;
      ++done;
      if (m_progress) m_progress(dependentKey, done, total);
      step.done = done;
      tell(step);
    }
    m_table.reset();
  } catch (const std::exception& error) {
    m_table.reset();
    // Without a listed row (the list itself failed), the table's key names it.
    const std::string codigo = current ? current->codigoProdutoText : std::string();
    const std::string tabela = current ? current->numeroTabelaText : codeText(dependentKey);
    m_userInterface.showMessage(productPriceFailureText(codigo, tabela, error.what()), session::MessageIcon::Error);
  }
  // The number comes from the last row read. When no row was read, the table's key is returned as
  // text.
  return current ? current->numeroTabelaText : codeText(dependentKey);
}

void DependentTablePass::AtualizaPrecosTabela(formula::Workbook& workbook, const ListedProduct& row) {
  // Readings kept for the table only while the pass is on that table.
  if (m_table && m_table->dependentKey != row.sequencialTabelaPreco) m_table.reset();
  const double empresa = m_sources.empresaAlmoxarifado();
  PriceWriteInputs inputs;
  if (m_table) {
    if (!m_table->switches) m_table->switches = m_writer->readSwitches(empresa);
    if (!m_table->parametros) m_table->parametros = m_writer->reopenParametros(empresa);
    inputs.switches = *m_table->switches;
    inputs.parametros = *m_table->parametros;
  } else {
    inputs.switches = m_writer->readSwitches(empresa);
    inputs.parametros = m_writer->reopenParametros(empresa);
  }

  // Only the first product of a table (or of a different table) opens a new adjustment record. For
  // example, the first row of table 801 finds tabela_preco at 0 and gets a new id; the following
  // rows of 801 reuse that id.
  if (tabela_preco == 0 || tabela_preco != row.sequencialTabelaPreco) {
    vid_ajuste_preco = session::ProximoSequencial("ZEPRA_VEN.SQ_AJUSTE_PRECO");
    m_writer->insertAjuste(vid_ajuste_preco, row.sequencialTabelaPreco);
  }

  inputs.row = row;
  inputs.valor = readValor(workbook);
  // The reference price type is read only for rows flagged as new products (1.0).
  if (inputs.row.novoProduto == 1.0) inputs.tipoPrecoReferencia = m_sources.tipoPrecoReferencia();
  if (needsCurrentFields(inputs)) inputs.campos = currentFields(row);
  // The writes are applied in the order decidePriceWrites returns them.
  for (const PriceWriteStep& step : decidePriceWrites(inputs, vid_ajuste_preco)) m_writer->write(step);

  tabela_preco = row.sequencialTabelaPreco;
}

// Outside a table, each item is read on its own. Inside one, all of the table's item fields are
// read once, at first need, and looked up by item key.
CurrentItemFields DependentTablePass::currentFields(const ListedProduct& row) {
  if (!m_table) return m_writer->reopenCampos(row.sequencialItemPreco);
  if (!m_table->campos) m_table->campos = m_writer->readCamposOfTable(m_table->dependentKey);
  const auto found = m_table->campos->find(row.sequencialItemPreco);
  // An item that was not there when the table's flags were read is read on its own.
  if (found == m_table->campos->end()) return m_writer->reopenCampos(row.sequencialItemPreco);
  return found->second;
}

}  // namespace pricing
