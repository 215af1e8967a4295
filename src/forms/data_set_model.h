// DataSetModel: a read-only table model over a data set's records in memory,
// for DataGrid. One row per record and one column per field; cells are the
// fields' texts (format settings of the module), numbers right-aligned. The
// model follows the data set as its observer: opening, closing and every
// change reset or refresh the view, and nothing is copied, so a result of
// 100,000 rows costs no more than the rows on screen.
#pragma once

#include <QAbstractTableModel>

#include "dataaccess/data_set_observer.h"

namespace dataaccess {
class DataSet;
}

namespace forms {

class DataSetModel : public QAbstractTableModel, private dataaccess::DataSetObserver {
  Q_OBJECT

 public:
  explicit DataSetModel(dataaccess::DataSet& dataSet, QObject* parent = nullptr);
  ~DataSetModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // The row the indicator column marks (-1: none).
  void setIndicatorRow(int row);

 private:
  void dataSetReset(dataaccess::DataSet& dataSet) override;
  void recordInserted(dataaccess::DataSet& dataSet, int recordIndex) override;
  void recordRemoved(dataaccess::DataSet& dataSet, int recordIndex) override;
  void recordsChanged(dataaccess::DataSet& dataSet, const std::vector<int>& recordIndexes) override;

  dataaccess::DataSet& m_dataSet;
  int m_indicatorRow = -1;
};

}  // namespace forms
