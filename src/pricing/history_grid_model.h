// The model of the history grid: one top-level row per application
// (Q_Historico) and, under an application that has product rows, a caption
// row followed by its products (Q_HistoricoProduto, matched on
// ID_HISTORICO_PRECIFICACAO). The two levels share the columns: the header
// level uses the first six, the product level column 0 as its indent and the
// other eight; the header's last three captions are the product level's. The tick column (0) of an application is checkable; a tick is
// written into Q_Historico's cached row and never reaches the database.
// Follows both data sets as their observer.
#pragma once

#include <QAbstractItemModel>
#include <unordered_map>
#include <vector>

#include "dataaccess/data_set_observer.h"

namespace dataaccess {
class DataSet;
}

namespace pricing {

inline constexpr int kHistoryColumnCount = 9;

class HistoryGridModel : public QAbstractItemModel, private dataaccess::DataSetObserver {
  Q_OBJECT

 public:
  // The role that tells caption rows (true) from others.
  static constexpr int CaptionRole = Qt::UserRole + 1;
  // The record index of a header row in Q_Historico (-1 for other rows).
  static constexpr int HeaderRecordRole = Qt::UserRole + 2;
  // The SEQUENCIAL_ITEM_PRECO of a product row (invalid for other rows).
  static constexpr int ProductItemRole = Qt::UserRole + 3;

  HistoryGridModel(dataaccess::DataSet& headers, dataaccess::DataSet& products, QObject* parent = nullptr);
  ~HistoryGridModel() override;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // Header-level column width (the product level fits in them).
  static int columnWidth(int column);
  // The caption above the column: the application's field, or the product
  // row's where the application shows nothing there.
  static QString headerCaption(int column);
  // The product level's caption (its caption row), empty for the indent.
  static QString productCaption(int column);

 private:
  void dataSetReset(dataaccess::DataSet& dataSet) override;
  void recordsChanged(dataaccess::DataSet& dataSet, const std::vector<int>& recordIndexes) override;
  void rebuild();
  QVariant headerCell(int record, int column, int role) const;
  QVariant productCell(int record, int column, int role) const;

  dataaccess::DataSet& m_headers;
  dataaccess::DataSet& m_products;
  // Product records of each header record, in product order.
  std::vector<std::vector<int>> m_productsOf;
};

}  // namespace pricing
