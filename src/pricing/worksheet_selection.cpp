// Selection walks over the filtered worksheet records. Rows are found through
// the table's key index, one lookup per record, with the views detached so
// that moving the cursor repaints nothing until the walk is over.
#include "pricing/worksheet_selection.h"

#include <string>

#include "dataaccess/data_set.h"
#include "pricing/worksheet_fields.h"

namespace pricing {

namespace {

// The mark as the grid shows it is "1" for a selected row. Most marks are
// exactly 0, 1 or empty; anything else goes through the text form.
bool readsOne(const dataaccess::DataSet& worksheet, int recordIndex, int markField) {
  const dataaccess::Value mark = worksheet.valueAt(recordIndex, markField);
  if (const double* number = std::get_if<double>(&mark)) {
    if (*number == 1.0) {
      return true;
    }
    if (*number == 0.0) {
      return false;
    }
  }
  if (dataaccess::isNull(mark)) {
    return false;
  }
  return worksheet.textAt(recordIndex, markField) == "1";
}

}  // namespace

void walkFilteredRows(dataaccess::DataSet& worksheet, std::span<const int> filteredRecords,
                      const std::function<void(bool selected)>& visit) {
  const int keyField = worksheet.fieldByName(fields::SEQUENCIAL_ITEM_PRECO).index();
  const int markField = worksheet.fieldByName(fields::SELECIONA).index();
  dataaccess::DetachedControls detached(worksheet);
  for (const int recordIndex : filteredRecords) {
    if (recordIndex < 0 || recordIndex >= worksheet.recordCount()) {
      continue;
    }
    const dataaccess::Value key = worksheet.valueAt(recordIndex, keyField);
    const bool selected = readsOne(worksheet, recordIndex, markField);
    if (!worksheet.locate(fields::SEQUENCIAL_ITEM_PRECO, key)) {
      continue;
    }
    visit(selected);
  }
}

void forEachSelectedRow(dataaccess::DataSet& worksheet, std::span<const int> filteredRecords,
                        const std::function<void()>& visit) {
  walkFilteredRows(worksheet, filteredRecords, [&](bool selected) {
    if (selected) {
      visit();
    }
  });
}

int ContaSelecionados(dataaccess::DataSet& worksheet, std::span<const int> filteredRecords) {
  int count = 0;
  walkFilteredRows(worksheet, filteredRecords, [&](bool selected) {
    if (selected) {
      ++count;
    }
  });
  return count;
}

void MarcarRegistros(dataaccess::DataSet& worksheet, std::span<const int> filteredRecords, int value) {
  dataaccess::Field& mark = worksheet.fieldByName(fields::SELECIONA);
  const std::string wanted = std::to_string(value);
  walkFilteredRows(worksheet, filteredRecords, [&](bool) {
    if (mark.asString() == wanted) {
      return;
    }
    worksheet.edit();
    mark.setAsFloat(value);
    worksheet.post();
  });
}

void InverterRegistros(dataaccess::DataSet& worksheet, std::span<const int> filteredRecords) {
  dataaccess::Field& mark = worksheet.fieldByName(fields::SELECIONA);
  walkFilteredRows(worksheet, filteredRecords, [&](bool) {
    const int current = mark.asInteger();
    worksheet.edit();
    mark.setAsFloat(current == 1 ? 0 : 1);
    worksheet.post();
  });
}

}  // namespace pricing
