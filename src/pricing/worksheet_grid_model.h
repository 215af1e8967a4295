// The Qt model of the worksheet table (MemPlanilha) for the worksheet grid:
// one row per record, one column per entry of worksheetColumns(), display
// texts in each column's format, the tick box of SELECIONA, and editing of the
// three editable columns written back into the table.
//
// The model follows the table as one of its views: while a walk has detached
// the views it hears nothing, and re-attaching refreshes the changed records.
// Editing follows the data-aware grid: ticking the box posts at once; a value
// typed into "Marg. %" or "Ajustado" puts the record in edit state and stays
// there until the grid moves to another row (WorksheetGrid posts it then).
// Errors of the table (a failing before-post rule, a conversion) are shown
// through the user-interface services and the change is not taken.
//
//   WorksheetTableModel model(planilha);
//   model.index(row, columnIndexByField("MARGEM")).data(Qt::DisplayRole);   // "25,0000"
#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dataaccess/data_set_observer.h"

namespace dataaccess {
class DataSet;
}

namespace pricing {

// The tooltip of "Ajustado", which explains its mark.
inline constexpr const char* kTextoAjustadoAbaixoDaBase =
    "Preço ajustado. Em lilás: abaixo da base de cálculo (margem ajustada negativa) ou zerado.";

// The tooltip of "Marg.Aj." while a minimum margin is set; %1 is the margin.
inline constexpr const char* kTextoMargemAjustadaAbaixoDaMinima =
    "Margem ajustada sobre a base de cálculo. Em âmbar: abaixo da margem mínima de %1 % da empresa (um aviso: a "
    "aplicação dos preços continua permitida).";

class WorksheetTableModel : public QAbstractTableModel, private dataaccess::DataSetObserver {
  Q_OBJECT

 public:
  enum Role {
    RecordIndexRole = Qt::UserRole + 1,  // int: the table's 0-based record index
    SituationTextRole,                   // QString: display text of SITUACAO for the record
    GroupTextRole,                       // QString: the field's text, for grouping
    BelowBasisRole,                      // bool: AJUSTADO below BASE_CALCULO or not above zero
    SortKeyRole,                         // double for numeric fields, QString for texts; invalid when empty
    BelowMinimumMarginRole,              // bool: MARGEM_AJUSTADA below the minimum margin, when one is set
    GroupKeyRole,                        // int: equal for equal GroupTextRole texts of a column, until a reset
  };

  explicit WorksheetTableModel(dataaccess::DataSet& worksheet, QObject* parent = nullptr);
  ~WorksheetTableModel() override;

  dataaccess::DataSet& worksheet() const { return m_worksheet; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  // The company's minimum margin (none: no row is below it). Repaints the
  // adjusted margins and tells minimumMarginChanged.
  void setMinimumMargin(std::optional<double> margin);
  std::optional<double> minimumMargin() const { return m_minimumMargin; }
  bool belowMinimumMargin(int record) const;

  // Field index of a column in the table, -1 when the table lacks the field.
  int fieldIndexOfColumn(int column) const;

  // Makes record current in the table, posting a pending edit of another
  // record. False (after showing the error) when that post fails.
  bool moveToRecord(int recordIndex);
  // Posts a pending edit. False (after showing the error) when it fails.
  bool postPendingEdit();

 signals:
  // The table's current record moved (-1: none), e.g. after a walk.
  void currentRecordChanged(int recordIndex);
  void minimumMarginChanged();

 private:
  void dataSetReset(dataaccess::DataSet& dataSet) override;
  void recordInserted(dataaccess::DataSet& dataSet, int recordIndex) override;
  void recordRemoved(dataaccess::DataSet& dataSet, int recordIndex) override;
  void recordsChanged(dataaccess::DataSet& dataSet, const std::vector<int>& recordIndexes) override;
  void recordFieldsChanged(dataaccess::DataSet& dataSet, const std::vector<int>& recordIndexes,
                           const std::vector<int>& fieldIndexes) override;
  void currentChanged(dataaccess::DataSet& dataSet, int recordIndex) override;
  void editingChanged(dataaccess::DataSet& dataSet) override;

  void resolveFields();
  int tableRecordCount() const;
  bool setMark(int recordIndex, bool checked);
  bool setEditedValue(int recordIndex, int column, const QVariant& value);
  bool belowBasis(int record) const;
  int groupKey(int record, int column) const;
  // Contiguous spans of records, or one span over all of them when there are many.
  static std::vector<std::pair<int, int>> recordRuns(const std::vector<int>& recordIndexes);

  dataaccess::DataSet& m_worksheet;
  std::vector<int> m_fieldIndexes;  // per column
  // Per column, the key of each text seen by GroupKeyRole: grouping compares
  // small numbers instead of making a string of every record's text.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  struct TextKeys {
    std::unordered_map<std::string, int, TextHash, std::equal_to<>> keyOfText;
    QHash<QString, int> keyOfDisplayText;  // texts that read alike share a key
  };
  mutable std::vector<TextKeys> m_groupKeys;
  int m_situationField = -1;
  int m_adjustedField = -1;
  int m_basisField = -1;
  int m_adjustedMarginField = -1;
  std::optional<double> m_minimumMargin;
  int m_lastEditedRecord = -1;
  int m_rowCount = 0;
};

}  // namespace pricing
