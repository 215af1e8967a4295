// Checks, statement and copy of the worksheet load; see worksheet_loader.h.
#include "pricing/worksheet_loader.h"

#include "dataaccess/mem_table.h"

#include <vector>

#include "dataaccess/format_settings.h"
#include "dataaccess/query.h"
#include "pricing/reference_selection.h"
#include "pricing/statements/worksheet_statement.h"
#include "session/user_interface.h"

namespace pricing {

namespace {

// True only when the query holds exactly the statement's lines: the same count, and each line
// equal in order.
bool hasWorksheetStatement(const dataaccess::Query& query) {
  const auto& lines = query.sql().lines();
  if (lines.size() != kWorksheetStatementLines.size()) return false;
  for (std::size_t index = 0; index < lines.size(); ++index) {
    if (lines[index] != kWorksheetStatementLines[index]) return false;
  }
  return true;
}

}  // namespace

// The checks run in this order, and the first failure returns at once after its warning. The
// discard question is asked only when the worksheet holds changes. A No answer returns Declined
// with nothing touched.
LoadCheck validateLoad(const LoadInputs& inputs, session::UserInterface& ui) {
  if (numericFieldValue(inputs.almoxarifadoText) == 0) {
    ui.showMessage(kTextoAlmoxarifadoNaoInformado, session::MessageIcon::Warning);
    return LoadCheck::AlmoxarifadoNaoInformado;
  }
  if (numericFieldValue(inputs.numeroTabelaText) == 0) {
    ui.showMessage(kTextoTabelaNaoInformada, session::MessageIcon::Warning);
    return LoadCheck::TabelaNaoInformada;
  }
  if (inputs.media == 0) {
    ui.showMessage(kTextoMediaNaoInformada, session::MessageIcon::Warning);
    return LoadCheck::MediaNaoInformada;
  }
  if (inputs.alteracao && !ui.askYesNo(kTextoLimparAjustes, session::MessageIcon::Confirmation)) {
    return LoadCheck::Declined;
  }
  return LoadCheck::Proceed;
}

double warehouseParameter(const std::string& almoxarifadoText) { return dataaccess::parseFloat(almoxarifadoText); }

void openWorksheetStatement(dataaccess::Query& mainTable, const WorksheetParameters& parameters) {
  // The query is closed before its statement and parameters change. A query that already holds the
  // statement keeps it rather than being given it again.
  mainTable.close();
  if (!hasWorksheetStatement(mainTable)) {
    std::vector<std::string> lines(kWorksheetStatementLines.begin(), kWorksheetStatementLines.end());
    mainTable.sql().assign(std::move(lines));
  }
  mainTable.paramByName("codigo_almoxarifado").setAsFloat(parameters.codigoAlmoxarifado);
  mainTable.paramByName("codigo_empresa").setAsFloat(parameters.codigoEmpresa);
  mainTable.paramByName("sequencial_tabela_preco").setAsFloat(parameters.sequencialTabelaPreco);
  mainTable.paramByName("meses").setAsFloat(parameters.meses);
  // Every parameter is passed as a float except base, the item index, which is passed as an
  // integer.
  mainTable.paramByName("base").setAsInteger(parameters.base);
  mainTable.open();
}

void copyWorksheetRows(dataaccess::DataSet& source, dataaccess::DataSet& worksheet) {
  struct Mapping {
    int target;
    int source;
  };
  // Source columns are looked up once, by the worksheet's field names. Worksheet fields with no
  // matching source column get no value from the copy.
  std::vector<Mapping> mappings;
  for (int index = 0; index < worksheet.fieldCount(); ++index) {
    if (const dataaccess::Field* column = source.findField(worksheet.field(index).name())) {
      mappings.push_back({index, column->index()});
    }
  }
  for (source.first(); !source.eof(); source.next()) {
    worksheet.append();
    // If setting a value or the post throws, the appended row is cancelled so the worksheet is not
    // left mid-insert, and the error is passed on. Rows posted earlier stay.
    try {
      for (const Mapping& mapping : mappings) {
        worksheet.field(mapping.target).setValue(source.field(mapping.source).value());
      }
      worksheet.post();
    } catch (...) {
      worksheet.cancel();
      throw;
    }
  }
}

void loadWorksheet(dataaccess::Query& mainTable, dataaccess::MemTable& worksheet,
                   const WorksheetParameters& parameters) {
  try {
    // The worksheet is emptied before the statement opens, so a failing open keeps no rows from
    // the previous load. The catch empties it again to drop rows copied before a failure.
    worksheet.emptyTable();
    openWorksheetStatement(mainTable, parameters);
    copyWorksheetRows(mainTable, worksheet);
  } catch (...) {
    worksheet.emptyTable();
    throw;
  }
}

}  // namespace pricing
