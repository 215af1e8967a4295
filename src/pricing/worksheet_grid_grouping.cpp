// Tree model that groups the filtered worksheet records. Any structural change
// of the source rebuilds the tree (one pass over the rows); value changes are
// passed on as changes of the leaves, grouped by their group row.
#include "pricing/worksheet_grid_grouping.h"

#include <QCollator>
#include <QHash>
#include <algorithm>
#include <map>

#include "pricing/worksheet_grid_model.h"

namespace pricing {

struct WorksheetGroupModel::Node {
  Node* parent = nullptr;
  int row = 0;            // row under its parent
  int level = 0;          // depth of a group; the number of levels for a leaf
  bool group = false;
  int sourceRow = -1;     // leaves
  QString value;          // groups: the grouping column's text
  QString text;           // groups: "Caption : value"
  QString path;           // groups: values from the outside in
  std::vector<Node*> children;
};

WorksheetGroupModel::WorksheetGroupModel(QObject* parent) : QAbstractItemModel(parent) {
  m_nodes.emplace_back();
  m_root = &m_nodes.back();
  m_root->group = true;
  m_root->level = -1;
}

WorksheetGroupModel::~WorksheetGroupModel() = default;

void WorksheetGroupModel::setSourceModel(QAbstractItemModel* source) {
  beginResetModel();
  for (const QMetaObject::Connection& connection : m_connections) {
    disconnect(connection);
  }
  m_connections.clear();
  m_source = source;
  connectSource();
  rebuild();
  endResetModel();
}

void WorksheetGroupModel::connectSource() {
  if (m_source == nullptr) {
    return;
  }
  const auto reset = [this] {
    beginResetModel();
    rebuild();
    endResetModel();
  };
  m_connections.push_back(connect(m_source, &QAbstractItemModel::modelReset, this, reset));
  m_connections.push_back(connect(m_source, &QAbstractItemModel::layoutChanged, this, reset));
  m_connections.push_back(connect(m_source, &QAbstractItemModel::rowsInserted, this, reset));
  m_connections.push_back(connect(m_source, &QAbstractItemModel::rowsRemoved, this, reset));
  m_connections.push_back(connect(m_source, &QAbstractItemModel::rowsMoved, this, reset));
  m_connections.push_back(connect(m_source, &QAbstractItemModel::dataChanged, this, &WorksheetGroupModel::sourceDataChanged));
  m_connections.push_back(connect(m_source, &QAbstractItemModel::headerDataChanged, this,
                                  [this](Qt::Orientation orientation, int first, int last) {
                                    emit headerDataChanged(orientation, toGroupColumn(first), toGroupColumn(last));
                                  }));
}

void WorksheetGroupModel::setGroupColumns(std::vector<int> sourceColumns) {
  beginResetModel();
  m_groupColumns = std::move(sourceColumns);
  rebuild();
  endResetModel();
}

void WorksheetGroupModel::setSortColumn(int sourceColumn, Qt::SortOrder order) {
  beginResetModel();
  m_sortColumn = sourceColumn;
  m_sortOrder = order;
  rebuild();
  endResetModel();
}

void WorksheetGroupModel::rebuild() {
  m_recordsKnown = false;
  m_records.clear();
  m_nodes.resize(1);
  m_root->children.clear();
  m_leafOfSourceRow.clear();
  if (m_source == nullptr) {
    return;
  }
  m_leafOfSourceRow.assign(static_cast<std::size_t>(m_source->rowCount()), nullptr);
  // Grouping keeps the order of the rows it is given inside each group, so
  // sorting every row once sorts inside every group.
  buildLevel(m_root, sortedSourceRows(), 0, QString());
}

std::vector<int> WorksheetGroupModel::sortedSourceRows() const {
  const int rows = m_source->rowCount();
  std::vector<int> all(static_cast<std::size_t>(rows));
  for (int row = 0; row < rows; ++row) {
    all[static_cast<std::size_t>(row)] = row;
  }
  if (m_sortColumn < 0 || m_sortColumn >= m_source->columnCount()) {
    return all;
  }
  std::vector<QVariant> keys(static_cast<std::size_t>(rows));
  for (int row = 0; row < rows; ++row) {
    keys[static_cast<std::size_t>(row)] = m_source->index(row, m_sortColumn).data(WorksheetTableModel::SortKeyRole);
  }
  QCollator collator;
  collator.setNumericMode(true);
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  const auto less = [&](int left, int right) {
    const QVariant& a = keys[static_cast<std::size_t>(left)];
    const QVariant& b = keys[static_cast<std::size_t>(right)];
    if (!a.isValid() || !b.isValid()) {
      return !a.isValid() && b.isValid();
    }
    if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double) {
      return a.toDouble() < b.toDouble();
    }
    return collator.compare(a.toString(), b.toString()) < 0;
  };
  if (m_sortOrder == Qt::AscendingOrder) {
    std::stable_sort(all.begin(), all.end(), less);
  } else {
    std::stable_sort(all.begin(), all.end(), [&](int left, int right) { return less(right, left); });
  }
  return all;
}

void WorksheetGroupModel::buildLevel(Node* parent, const std::vector<int>& rows, std::size_t level,
                                     const QString& path) {
  if (level >= m_groupColumns.size()) {
    parent->children.reserve(rows.size());
    for (const int sourceRow : rows) {
      Node& leaf = m_nodes.emplace_back();
      leaf.parent = parent;
      leaf.row = static_cast<int>(parent->children.size());
      leaf.level = static_cast<int>(m_groupColumns.size());
      leaf.sourceRow = sourceRow;
      parent->children.push_back(&leaf);
      m_leafOfSourceRow[static_cast<std::size_t>(sourceRow)] = &leaf;
    }
    return;
  }
  const int column = m_groupColumns[level];
  QHash<QString, std::vector<int>> rowsByValue;
  QStringList values;
  for (const int sourceRow : rows) {
    const QString value = m_source->index(sourceRow, column).data(WorksheetTableModel::GroupTextRole).toString();
    auto found = rowsByValue.find(value);
    if (found == rowsByValue.end()) {
      found = rowsByValue.insert(value, {});
      values.append(value);
    }
    found->push_back(sourceRow);
  }
  std::sort(values.begin(), values.end(),
            [](const QString& left, const QString& right) { return QString::localeAwareCompare(left, right) < 0; });
  const QString caption = m_source->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
  for (const QString& value : values) {
    Node& group = m_nodes.emplace_back();
    group.parent = parent;
    group.row = static_cast<int>(parent->children.size());
    group.level = static_cast<int>(level);
    group.group = true;
    group.value = value;
    group.text = caption + QStringLiteral(" : ") + value;
    group.path = path + QChar(0x1F) + value;
    parent->children.push_back(&group);
    buildLevel(&group, rowsByValue.value(value), level + 1, group.path);
  }
}

void WorksheetGroupModel::sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                            const QList<int>& roles) {
  // A change of roles the grouping does not read (the below-basis mark) cannot move a row to another group.
  const bool groupTextsMayChange =
      roles.isEmpty() || roles.contains(Qt::DisplayRole) || roles.contains(WorksheetTableModel::GroupTextRole);
  if (groupTextsMayChange &&
      groupValuesChanged(topLeft.row(), bottomRight.row(), topLeft.column(), bottomRight.column())) {
    beginResetModel();
    rebuild();
    endResetModel();
    return;
  }
  const int firstColumn = toGroupColumn(topLeft.column());
  const int lastColumn = toGroupColumn(bottomRight.column());
  // A change over most rows (a walk) is told as a change of every group's
  // leaves: a few hundred signals instead of a lookup per changed row.
  if (static_cast<std::size_t>(bottomRight.row() - topLeft.row() + 1) * 2 > m_leafOfSourceRow.size()) {
    std::vector<const Node*> pending{m_root};
    while (!pending.empty()) {
      const Node* node = pending.back();
      pending.pop_back();
      bool hasLeaves = false;
      for (const Node* child : node->children) {
        if (child->group) {
          pending.push_back(child);
        } else {
          hasLeaves = true;
        }
      }
      if (hasLeaves) {
        const QModelIndex parentIndex = indexOfNode(node, 0);
        emit dataChanged(index(0, firstColumn, parentIndex),
                         index(static_cast<int>(node->children.size()) - 1, lastColumn, parentIndex), roles);
      }
    }
    return;
  }
  // One change per group row over the span of its changed leaves.
  std::map<Node*, std::pair<int, int>> spans;
  for (int sourceRow = topLeft.row(); sourceRow <= bottomRight.row(); ++sourceRow) {
    if (sourceRow < 0 || sourceRow >= static_cast<int>(m_leafOfSourceRow.size())) {
      continue;
    }
    const Node* leaf = m_leafOfSourceRow[static_cast<std::size_t>(sourceRow)];
    if (leaf == nullptr) {
      continue;
    }
    auto [span, inserted] = spans.try_emplace(leaf->parent, leaf->row, leaf->row);
    if (!inserted) {
      span->second.first = std::min(span->second.first, leaf->row);
      span->second.second = std::max(span->second.second, leaf->row);
    }
  }
  for (const auto& [parentNode, span] : spans) {
    const QModelIndex parentIndex = indexOfNode(parentNode, 0);
    emit dataChanged(index(span.first, firstColumn, parentIndex), index(span.second, lastColumn, parentIndex), roles);
  }
}

bool WorksheetGroupModel::groupValuesChanged(int firstRow, int lastRow, int firstColumn, int lastColumn) const {
  bool groupingColumnTouched = false;
  for (const int column : m_groupColumns) {
    groupingColumnTouched = groupingColumnTouched || (column >= firstColumn && column <= lastColumn);
  }
  if (!groupingColumnTouched) {
    return false;
  }
  for (int sourceRow = std::max(firstRow, 0); sourceRow <= lastRow && sourceRow < static_cast<int>(m_leafOfSourceRow.size());
       ++sourceRow) {
    const Node* leaf = m_leafOfSourceRow[static_cast<std::size_t>(sourceRow)];
    for (const Node* group = leaf == nullptr ? nullptr : leaf->parent; group != nullptr && group != m_root;
         group = group->parent) {
      const int column = m_groupColumns[static_cast<std::size_t>(group->level)];
      if (m_source->index(sourceRow, column).data(WorksheetTableModel::GroupTextRole).toString() != group->value) {
        return true;
      }
    }
  }
  return false;
}

WorksheetGroupModel::Node* WorksheetGroupModel::nodeOf(const QModelIndex& index) const {
  if (!index.isValid()) {
    return m_root;
  }
  return static_cast<Node*>(index.internalPointer());
}

QModelIndex WorksheetGroupModel::indexOfNode(const Node* node, int column) const {
  if (node == nullptr || node == m_root) {
    return {};
  }
  return createIndex(node->row, column, const_cast<Node*>(node));
}

QModelIndex WorksheetGroupModel::index(int row, int column, const QModelIndex& parent) const {
  const Node* parentNode = nodeOf(parent);
  if (parentNode == nullptr || !parentNode->group || row < 0 || column < 0 || column >= columnCount() ||
      row >= static_cast<int>(parentNode->children.size())) {
    return {};
  }
  return createIndex(row, column, parentNode->children[static_cast<std::size_t>(row)]);
}

QModelIndex WorksheetGroupModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) {
    return {};
  }
  return indexOfNode(nodeOf(child)->parent, 0);
}

int WorksheetGroupModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() && parent.column() != 0) {
    return 0;
  }
  const Node* node = nodeOf(parent);
  return node->group ? static_cast<int>(node->children.size()) : 0;
}

int WorksheetGroupModel::columnCount(const QModelIndex&) const {
  return m_source == nullptr ? 1 : m_source->columnCount() + 1;
}

bool WorksheetGroupModel::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

QVariant WorksheetGroupModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || m_source == nullptr) {
    return {};
  }
  const Node* node = nodeOf(index);
  if (role == IsGroupRole) {
    return node->group;
  }
  if (role == GroupLevelRole) {
    return node->level;
  }
  if (node->group) {
    if (role == GroupPathRole) {
      return node->path;
    }
    if (role == Qt::DisplayRole && index.column() == 0) {
      return node->text;
    }
    return {};
  }
  if (index.column() == 0) {
    return role == WorksheetTableModel::RecordIndexRole ? m_source->index(node->sourceRow, 0).data(role) : QVariant();
  }
  return m_source->index(node->sourceRow, toSourceColumn(index.column())).data(role);
}

bool WorksheetGroupModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  const Node* node = nodeOf(index);
  if (!index.isValid() || node->group || index.column() == 0 || m_source == nullptr) {
    return false;
  }
  return m_source->setData(m_source->index(node->sourceRow, toSourceColumn(index.column())), value, role);
}

QVariant WorksheetGroupModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section <= 0 || m_source == nullptr) {
    return {};
  }
  return m_source->headerData(toSourceColumn(section), orientation, role);
}

Qt::ItemFlags WorksheetGroupModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) {
    return Qt::NoItemFlags;
  }
  const Node* node = nodeOf(index);
  if (node->group) {
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  }
  // Without the never-has-children flag a view expanding everything would
  // remember every record as an expanded row (one persistent index each).
  if (index.column() == 0 || m_source == nullptr) {
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  }
  return m_source->flags(m_source->index(node->sourceRow, toSourceColumn(index.column())));
}

bool WorksheetGroupModel::isGroup(const QModelIndex& index) const { return index.isValid() && nodeOf(index)->group; }

int WorksheetGroupModel::sourceRow(const QModelIndex& index) const {
  if (!index.isValid()) {
    return -1;
  }
  return nodeOf(index)->sourceRow;
}

QModelIndex WorksheetGroupModel::indexOfSourceRow(int sourceRow, int column) const {
  if (sourceRow < 0 || sourceRow >= static_cast<int>(m_leafOfSourceRow.size())) {
    return {};
  }
  return indexOfNode(m_leafOfSourceRow[static_cast<std::size_t>(sourceRow)], column);
}

std::vector<QModelIndex> WorksheetGroupModel::groupIndexes() const {
  std::vector<QModelIndex> result;
  std::vector<const Node*> pending{m_root};
  while (!pending.empty()) {
    const Node* node = pending.back();
    pending.pop_back();
    if (node != m_root) {
      result.push_back(indexOfNode(node, 0));
    }
    for (auto child = node->children.rbegin(); child != node->children.rend(); ++child) {
      if ((*child)->group) {
        pending.push_back(*child);
      }
    }
  }
  return result;
}

std::vector<int> WorksheetGroupModel::sourceRowsInViewOrder() const {
  std::vector<int> rows;
  rows.reserve(m_leafOfSourceRow.size());
  std::vector<std::pair<const Node*, std::size_t>> stack{{m_root, 0}};
  while (!stack.empty()) {
    auto& [node, next] = stack.back();
    if (next >= node->children.size()) {
      stack.pop_back();
      continue;
    }
    const Node* child = node->children[next++];
    if (child->group) {
      stack.emplace_back(child, 0);
    } else {
      rows.push_back(child->sourceRow);
    }
  }
  return rows;
}

std::vector<int> WorksheetGroupModel::recordsInViewOrder() const {
  if (m_recordsKnown) {
    return m_records;
  }
  m_records = sourceRowsInViewOrder();
  if (m_source != nullptr) {
    for (int& row : m_records) {
      row = m_source->index(row, 0).data(WorksheetTableModel::RecordIndexRole).toInt();
    }
  }
  m_recordsKnown = true;
  return m_records;
}

}  // namespace pricing
