// The walk over the worksheet grid's filtered records and the selection
// commands built on it. The grid hands over the records that pass its filter,
// in its order, as 0-based record indexes of the worksheet table (groups,
// collapsed or not, make no difference; see WorksheetGrid::filteredRecords).
//
// Each walk detaches the table's views and remembers its record number; each
// record's SEQUENCIAL_ITEM_PRECO locates its worksheet row (a record that
// locates nothing is passed over) and the row counts as selected when the
// record's SELECIONA reads "1". At the end, also when an error leaves the
// walk, a pending edit is cancelled, the record number is restored and the
// views are re-attached; the error then goes on to the caller.
//
//   std::vector<int> records = grid.filteredRecords();
//   int count = pricing::ContaSelecionados(planilha, records);
//   pricing::MarcarRegistros(planilha, records, 1);          // "Selecionar Todos"
//   pricing::InverterRegistros(planilha, records);           // "Inverter Seleção"
//   pricing::forEachSelectedRow(planilha, records, [&] { ...current row is selected... });
#pragma once

#include <functional>
#include <span>
#include <string_view>

namespace dataaccess {
class DataSet;
}

namespace pricing {

// The order of the visits: the grid's, for a walk whose visits depend on each
// other or on their order (the writes of an application); or the table's, for
// a walk whose rows are independent of each other (marks, margins, counting),
// which then reads the table front to back instead of jumping through it.
enum class WalkOrder { Grid, Table };

// Calls visit with the located row current, for every filtered record that
// locates a row; selected says whether the record's mark reads "1".
void walkFilteredRows(dataaccess::DataSet& worksheet, std::span<const int> filteredRecords,
                      const std::function<void(bool selected)>& visit, WalkOrder order = WalkOrder::Grid);

// The same walk over another data set shown by a filtered view (the pricing
// history): its key and mark fields by name.
void walkFilteredRows(dataaccess::DataSet& dataSet, std::span<const int> filteredRecords,
                      std::string_view keyFieldName, std::string_view markFieldName,
                      const std::function<void(bool selected)>& visit, WalkOrder order = WalkOrder::Grid);

// walkFilteredRows limited to the selected rows.
void forEachSelectedRow(dataaccess::DataSet& worksheet, std::span<const int> filteredRecords,
                        const std::function<void()>& visit, WalkOrder order = WalkOrder::Grid);

// The same, also giving the grid record's own index: two records that share
// a key locate one row, yet each keeps values of its own.
void forEachSelectedRecord(dataaccess::DataSet& worksheet, std::span<const int> filteredRecords,
                           const std::function<void(int recordIndex)>& visit);

// Number of selected rows among the filtered records. Writes nothing.
int ContaSelecionados(dataaccess::DataSet& worksheet, std::span<const int> filteredRecords);

// Sets SELECIONA of every filtered row to value (1 or 0); rows that already
// read that value are not posted, an empty mark is set.
void MarcarRegistros(dataaccess::DataSet& worksheet, std::span<const int> filteredRecords, int value);

// Turns every filtered row's mark 1 into 0 and anything else into 1; every
// located row is posted.
void InverterRegistros(dataaccess::DataSet& worksheet, std::span<const int> filteredRecords);

}  // namespace pricing
