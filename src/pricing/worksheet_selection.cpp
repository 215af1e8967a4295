// Selection walks over the filtered worksheet records. Rows are found through
// an index of the keys built once per walk, one lookup per record, with the
// views detached so that moving the cursor repaints nothing until the walk is
// over.
#include "pricing/worksheet_selection.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// The first record of each key, built once per walk: one lookup per visited
// record instead of a search by field name and value. A sorted array keeps
// the keys together in memory; ties keep the lowest record first.
class KeyIndex {
 public:
  KeyIndex(const dataaccess::DataSet& worksheet, int keyField) : m_keyField(worksheet.field(keyField)) {
    const int count = worksheet.recordCount();
    m_keys.reserve(static_cast<std::size_t>(count));
    for (int record = 0; record < count; ++record) {
      const std::optional<double> key = keyOf(worksheet.valueAt(record, keyField));
      if (key) {
        m_keys.emplace_back(*key, record);
      } else if (m_firstWithoutKey < 0) {
        m_firstWithoutKey = record;
      }
    }
    std::sort(m_keys.begin(), m_keys.end());
  }

  int find(const dataaccess::Value& key) const {
    const std::optional<double> number = keyOf(key);
    if (!number) {
      return m_firstWithoutKey;
    }
    const auto found = std::lower_bound(m_keys.begin(), m_keys.end(), std::make_pair(*number, -1));
    return found == m_keys.end() || found->first != *number ? -1 : found->second;
  }

 private:
  std::optional<double> keyOf(const dataaccess::Value& value) const {
    if (dataaccess::isNull(value)) {
      return std::nullopt;
    }
    if (const double* number = std::get_if<double>(&value)) {
      return *number;
    }
    return m_keyField.floatOf(value);
  }

  const dataaccess::Field& m_keyField;
  std::vector<std::pair<double, int>> m_keys;
  int m_firstWithoutKey = -1;
};

// The records in table order, repeats kept; those out of range are dropped
// (the walk skips them anyway). One count per record instead of a sort.
std::vector<int> inAscendingOrder(std::span<const int> records, int recordCount) {
  std::vector<int> counts(static_cast<std::size_t>(std::max(recordCount, 0)), 0);
  for (const int record : records) {
    if (record >= 0 && record < recordCount) {
      ++counts[static_cast<std::size_t>(record)];
    }
  }
  std::vector<int> ordered;
  ordered.reserve(records.size());
  for (int record = 0; record < recordCount; ++record) {
    ordered.insert(ordered.end(), static_cast<std::size_t>(counts[static_cast<std::size_t>(record)]), record);
  }
  return ordered;
}

// The walk itself; visit gets the mark and the grid record's index.
void walkRecords(dataaccess::DataSet& worksheet, std::span<const int> filteredRecords, std::string_view keyFieldName,
                 std::string_view markFieldName, const std::function<void(bool selected, int recordIndex)>& visit,
                 WalkOrder order) {
  const int keyField = worksheet.fieldByName(keyFieldName).index();
  const int markField = worksheet.fieldByName(markFieldName).index();
  dataaccess::DetachedControls detached(worksheet);
  // A pending edit is posted before the keys are read, as locating would.
  worksheet.checkBrowseMode();
  const KeyIndex keys(worksheet, keyField);
  std::vector<int> inTableOrder;
  if (order == WalkOrder::Table) {
    inTableOrder = inAscendingOrder(filteredRecords, worksheet.recordCount());
    filteredRecords = inTableOrder;
  }
  for (const int recordIndex : filteredRecords) {
    if (recordIndex < 0 || recordIndex >= worksheet.recordCount()) {
      continue;
    }
    const int located = keys.find(worksheet.valueAt(recordIndex, keyField));
    if (located < 0) {
      continue;
    }
    const bool selected = readsOne(worksheet, recordIndex, markField);
    worksheet.setRecNo(located + 1);
    visit(selected, recordIndex);
  }
}

}  // namespace

void walkFilteredRows(dataaccess::DataSet& worksheet, std::span<const int> filteredRecords,
                      const std::function<void(bool selected)>& visit, WalkOrder order) {
  walkFilteredRows(worksheet, filteredRecords, fields::SEQUENCIAL_ITEM_PRECO, fields::SELECIONA, visit, order);
}

void walkFilteredRows(dataaccess::DataSet& worksheet, std::span<const int> filteredRecords,
                      std::string_view keyFieldName, std::string_view markFieldName,
                      const std::function<void(bool selected)>& visit, WalkOrder order) {
  walkRecords(
      worksheet, filteredRecords, keyFieldName, markFieldName, [&](bool selected, int) { visit(selected); }, order);
}

void forEachSelectedRow(dataaccess::DataSet& worksheet, std::span<const int> filteredRecords,
                        const std::function<void()>& visit, WalkOrder order) {
  walkFilteredRows(
      worksheet, filteredRecords,
      [&](bool selected) {
        if (selected) {
          visit();
        }
      },
      order);
}

void forEachSelectedRecord(dataaccess::DataSet& worksheet, std::span<const int> filteredRecords,
                           const std::function<void(int recordIndex)>& visit) {
  walkRecords(
      worksheet, filteredRecords, fields::SEQUENCIAL_ITEM_PRECO, fields::SELECIONA,
      [&](bool selected, int recordIndex) {
        if (selected) {
          visit(recordIndex);
        }
      },
      WalkOrder::Grid);
}

int ContaSelecionados(dataaccess::DataSet& worksheet, std::span<const int> filteredRecords) {
  // The count reads each record's own mark, and a record's key always
  // locates a record (its own or the first with the same key), so it needs
  // neither the key index nor the cursor of the other walks.
  const int markField = worksheet.fieldByName(fields::SELECIONA).index();
  // A worksheet without its key field fails here as in the other walks.
  worksheet.fieldByName(fields::SEQUENCIAL_ITEM_PRECO);
  dataaccess::DetachedControls detached(worksheet);
  worksheet.checkBrowseMode();
  int count = 0;
  for (const int recordIndex : filteredRecords) {
    if (recordIndex >= 0 && recordIndex < worksheet.recordCount() && readsOne(worksheet, recordIndex, markField)) {
      ++count;
    }
  }
  return count;
}

void MarcarRegistros(dataaccess::DataSet& worksheet, std::span<const int> filteredRecords, int value) {
  dataaccess::Field& mark = worksheet.fieldByName(fields::SELECIONA);
  const std::string wanted = std::to_string(value);
  const auto holdsWanted = [&] {
    // Marks are nearly always exactly 0 or 1; only others need their text.
    const dataaccess::Value current = mark.value();
    if (const double* number = std::get_if<double>(&current); number != nullptr && *number == value) {
      return true;
    }
    return !dataaccess::isNull(current) && mark.asString() == wanted;
  };
  walkFilteredRows(
      worksheet, filteredRecords,
      [&](bool) {
        if (holdsWanted()) {
          return;
        }
        worksheet.edit();
        mark.setAsFloat(value);
        worksheet.post();
      },
      WalkOrder::Table);
}

void InverterRegistros(dataaccess::DataSet& worksheet, std::span<const int> filteredRecords) {
  dataaccess::Field& mark = worksheet.fieldByName(fields::SELECIONA);
  walkFilteredRows(
      worksheet, filteredRecords,
      [&](bool) {
        const int current = mark.asInteger();
        worksheet.edit();
        mark.setAsFloat(current == 1 ? 0 : 1);
        worksheet.post();
      },
      WalkOrder::Table);
}

}  // namespace pricing
