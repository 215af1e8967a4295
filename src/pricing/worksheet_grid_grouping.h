// The grouped form of the worksheet grid: a tree model over the filtered
// records, one level per grouping column (family then product group, or the
// product line), group rows showing "Caption : value", the records as leaves.
// Groups are ordered by their value; inside a group the records keep the
// order of the filtered model, or follow the sort column the user chose
// (ties keep the filtered order, empty values come first when ascending). Column 0 is the tree column (group rows, the
// expand signs); columns 1.. are the worksheet columns shifted by one.
//
//   WorksheetGroupModel groups;
//   groups.setSourceModel(&filterModel);
//   groups.setGroupColumns({columnIndexByField("DESCRICAO_FAMILIA"), columnIndexByField("GRUPO_PRODUTO")});
//   std::vector<int> records = groups.recordsInViewOrder();   // what walks and the export see
#pragma once

#include <QAbstractItemModel>
#include <QPointer>
#include <QString>
#include <vector>

namespace pricing {

class WorksheetGroupModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  enum Role {
    IsGroupRole = Qt::UserRole + 100,  // bool: the row is a group row
    GroupLevelRole,                    // int: 0 for the outer groups; leaves get the number of levels
    GroupPathRole,                     // QString: the group values from the outside in, for remembering expansion
  };

  explicit WorksheetGroupModel(QObject* parent = nullptr);
  ~WorksheetGroupModel() override;

  void setSourceModel(QAbstractItemModel* source);
  QAbstractItemModel* sourceModel() const { return m_source; }

  // Source columns that group, outermost first; empty: a flat list.
  void setGroupColumns(std::vector<int> sourceColumns);
  const std::vector<int>& groupColumns() const { return m_groupColumns; }

  // Orders the records inside each group by a source column; -1 gives the
  // filtered model's order back. The groups themselves keep their order.
  void setSortColumn(int sourceColumn, Qt::SortOrder order);
  int sortColumn() const { return m_sortColumn; }
  Qt::SortOrder sortOrder() const { return m_sortOrder; }

  static int toGroupColumn(int sourceColumn) { return sourceColumn + 1; }
  static int toSourceColumn(int groupColumn) { return groupColumn - 1; }

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  bool isGroup(const QModelIndex& index) const;
  // The source (filtered) row of a leaf, -1 for a group row.
  int sourceRow(const QModelIndex& index) const;
  // The leaf of a source row in a given column, invalid when the row is not shown.
  QModelIndex indexOfSourceRow(int sourceRow, int column) const;
  // Every group row, parents before their children.
  std::vector<QModelIndex> groupIndexes() const;
  // Source rows of every leaf, collapsed groups included, in view order.
  std::vector<int> sourceRowsInViewOrder() const;
  // The same leaves as records of the worksheet table (RecordIndexRole of the source).
  std::vector<int> recordsInViewOrder() const;

 private:
  // A group row. Groups of the last level own a run of leaves; the others own groups.
  struct Group {
    int parent = -1;        // group index; -1 for the root
    int row = 0;            // row under its parent
    int level = -1;         // depth; -1 for the root
    QString value;          // the grouping column's text
    QString text;           // "Caption : value"
    QString path;           // values from the outside in
    std::vector<int> childGroups;
    int firstLeaf = 0;      // last level: its leaves in m_leafSourceRows
    int leafCount = 0;
  };

  void rebuild();
  std::vector<int> sortedSourceRows() const;
  void buildLevel(int groupIndex, const std::vector<int>& rows, std::size_t level);
  void sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);
  // A change of these source rows and columns moves a record to another group.
  bool groupValuesChanged(int firstRow, int lastRow, int firstColumn, int lastColumn) const;
  static bool isLeaf(const QModelIndex& index);
  int leafOf(const QModelIndex& index) const;
  // The group of a group row; the root for an invalid index.
  int groupOf(const QModelIndex& index) const;
  QModelIndex indexOfGroup(int groupIndex, int column) const;
  QModelIndex indexOfLeaf(int leaf, int column) const;
  void connectSource();

  QPointer<QAbstractItemModel> m_source;
  std::vector<int> m_groupColumns;
  int m_sortColumn = -1;
  Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
  // The tree without a node per record: group 0 is the root, and the leaves
  // are source rows in view order, each group's leaves side by side, so a
  // large worksheet costs a few integers a record and a walk's order is the
  // leaf array itself.
  std::vector<Group> m_groups;
  std::vector<int> m_leafSourceRows;
  std::vector<int> m_leafGroup;          // per leaf: its group
  std::vector<int> m_leafOfSourceRow;    // per source row: its leaf, -1 when not shown
  int m_columnCount = 1;                 // the source's columns and the tree column, as of the last rebuild
  // recordsInViewOrder() until the tree is rebuilt: every walk asks for it,
  // and only a rebuild changes the leaves or their records.
  mutable std::vector<int> m_records;
  mutable bool m_recordsKnown = false;
  std::vector<QMetaObject::Connection> m_connections;
};

}  // namespace pricing
