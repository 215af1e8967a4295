// Fills the export model from the worksheet grid's models and views.
#include "pricing/worksheet_grid_export.h"

#include <QHeaderView>
#include <QTreeView>

#include "dataaccess/data_set.h"
#include "pricing/worksheet_grid.h"
#include "pricing/worksheet_grid_columns.h"
#include "pricing/worksheet_grid_grouping.h"
#include "pricing/worksheet_grid_model.h"

namespace pricing {

namespace {

// Null values become an empty variant so the export writes a blank cell; text fields keep their
// text, date-time fields go out as ExportDateTime over the field's float value, and every other
// field type goes out as its float value.
session::ExportValue nativeValue(const dataaccess::Field& field, const dataaccess::Value& value) {
  if (dataaccess::isNull(value)) {
    return std::monostate{};
  }
  switch (field.type()) {
    case dataaccess::FieldType::Text:
      return field.textOf(value);
    case dataaccess::FieldType::DateTime:
      return session::ExportDateTime{field.floatOf(value)};
    default:
      return field.floatOf(value);
  }
}

// Bundles what the recursive walk needs so each level passes one reference; the column list and
// the target model are borrowed from exportModel for the duration of the walk.
struct ExportContext {
  const WorksheetGroupModel& groups;
  const WorksheetTableModel& table;
  const std::vector<int>& columns;
  session::GridExportModel& model;
};

// Walks the group model depth first, writing each group row before its children and recursing into
// it whatever the view's expanded state, so every group comes out expanded.
void exportChildren(const ExportContext& context, const QModelIndex& parent) {
  const int rows = context.groups.rowCount(parent);
  const int levels = static_cast<int>(context.groups.groupColumns().size());
  const dataaccess::DataSet& worksheet = context.table.worksheet();
  for (int row = 0; row < rows; ++row) {
    const QModelIndex index = context.groups.index(row, 0, parent);
    if (context.groups.isGroup(index)) {
      session::ExportRow group;
      group.kind = session::ExportRow::Kind::Group;
      group.level = index.data(WorksheetGroupModel::GroupLevelRole).toInt();
      group.groupText = index.data(Qt::DisplayRole).toString().toStdString();
      context.model.rows.push_back(std::move(group));
      exportChildren(context, index);
      continue;
    }
    // The record index leads from the grouped and filtered row back to the worksheet data set, so
    // values are read as stored rather than as display text.
    const int record = index.data(WorksheetTableModel::RecordIndexRole).toInt();
    session::ExportRow data;
    // Data rows get the number of grouping columns as their level; without grouping that is 0.
    data.level = levels;
    for (const int column : context.columns) {
      const int fieldIndex = context.table.fieldIndexOfColumn(column);
      // A column with no field still gets an empty value, so each data row holds exactly one value
      // per exported column, in the same order as model.columns.
      data.values.push_back(fieldIndex < 0 ? session::ExportValue{}
                                           : nativeValue(worksheet.field(fieldIndex), worksheet.valueAt(record, fieldIndex)));
    }
    context.model.rows.push_back(std::move(data));
  }
}

}  // namespace

session::GridExportModel WorksheetGridExport::exportModel() const {
  session::GridExportModel model;
  const auto columns = worksheetColumns();
  std::vector<int> visible;
  for (const BandDefinition& band : worksheetBands()) {
    // A band the user may call up is written only while it shows; the others
    // are written as always, hidden or not.
    if (band.hiddenAtStart && !m_grid.isBandVisible(band.index)) {
      continue;
    }
    // Starts at zero columns and counts the visible ones below; a band whose columns are all
    // hidden is still pushed, with a count of 0.
    session::ExportBand exportBand{std::string(band.caption), 0};
    for (std::size_t index = 0; index < columns.size(); ++index) {
      const ColumnDefinition& column = columns[index];
      if (column.band != band.index || !column.visible()) {
        continue;
      }
      // The width is read from the header of the pane that holds the column, with the definition
      // index converted to the group model's column numbering.
      const QTreeView* view = m_grid.view(m_grid.paneOfColumn(static_cast<int>(index)));
      model.columns.push_back(session::ExportColumn{
          std::string(column.caption), std::string(column.displayFormat),
          view->header()->sectionSize(WorksheetGroupModel::toGroupColumn(static_cast<int>(index)))});
      // Definition indices in band order, the order in which exportChildren writes each row's
      // values.
      visible.push_back(static_cast<int>(index));
      ++exportBand.columnCount;
    }
    model.bands.push_back(std::move(exportBand));
  }
  exportChildren({m_grid.groupModel(), m_grid.tableModel(), visible, model}, QModelIndex());
  return model;
}

}  // namespace pricing
