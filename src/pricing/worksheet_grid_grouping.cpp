// Tree model that groups the filtered worksheet records. Any structural change
// of the source rebuilds the tree (one pass over the rows); value changes are
// passed on as changes of the leaves, grouped by their group row.
#include "pricing/worksheet_grid_grouping.h"

#include <QCollator>
#include <QHash>
#include <algorithm>

#include "pricing/worksheet_grid_model.h"

namespace pricing {

namespace {

// Leaves carry this bit in their internal id, groups their group index.
constexpr quintptr kLeafTag = quintptr{1} << (sizeof(quintptr) * 8 - 1);

}  // namespace

// The root group (index 0) exists from construction, so groupOf() of an invalid index, rowCount()
// and index() always find a node even before any source is set.
WorksheetGroupModel::WorksheetGroupModel(QObject* parent) : QAbstractItemModel(parent) { m_groups.emplace_back(); }

WorksheetGroupModel::~WorksheetGroupModel() = default;

// The old source's connections are dropped before the new one is connected, so the previous
// model's signals no longer reach this model; the whole swap sits inside one reset so views see a
// single change.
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
  // Every structural change of the source (reset, layout, inserted, removed or moved rows)
  // rebuilds the whole tree as one reset instead of mapping the change row by row.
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
  // Header changes are passed on with sections shifted by one for the tree column: source sections
  // 2..4 become 3..5.
  m_connections.push_back(connect(m_source, &QAbstractItemModel::headerDataChanged, this,
                                  [this](Qt::Orientation orientation, int first, int last) {
                                    emit headerDataChanged(orientation, toGroupColumn(first), toGroupColumn(last));
                                  }));
}

void WorksheetGroupModel::setGroupColumns(std::vector<int> sourceColumns) {
  // The reset starts before the state changes so views drop their indexes into the old groups
  // before rebuild() replaces them.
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
  // Clearing the flag makes recordsInViewOrder() recompute its cache from the new leaves; the
  // column count of 1 keeps the tree column even without a source.
  m_recordsKnown = false;
  m_records.clear();
  m_groups.assign(1, Group());
  m_leafSourceRows.clear();
  m_leafGroup.clear();
  m_leafOfSourceRow.clear();
  m_columnCount = 1;
  if (m_source == nullptr) {
    return;
  }
  // The worksheet's columns are fixed; asking the proxy on every index() costs more than the rest of it.
  m_columnCount = m_source->columnCount() + 1;
  const auto rows = static_cast<std::size_t>(m_source->rowCount());
  m_leafOfSourceRow.assign(rows, -1);
  m_leafSourceRows.reserve(rows);
  m_leafGroup.reserve(rows);
  // Grouping keeps the order of the rows it is given inside each group, so
  // sorting every row once sorts inside every group.
  buildLevel(0, sortedSourceRows(), 0);
}

// Returns the source rows 0..n-1 in the filtered order or, with a valid sort column, stably sorted
// by SortKeyRole; each key is read once into a vector so the comparator never queries the model.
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
    // An invalid (empty) key sorts before any valid one, and two invalid keys compare equal so the
    // stable sort keeps their order: keys {invalid, 3.0, invalid} ascending give rows 0, 2, 1.
    if (!a.isValid() || !b.isValid()) {
      return !a.isValid() && b.isValid();
    }
    // Two doubles compare as numbers; any other pair compares as text with numeric mode and no
    // case, so "item 9" comes before "Item 10".
    if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double) {
      return a.toDouble() < b.toDouble();
    }
    return collator.compare(a.toString(), b.toString()) < 0;
  };
  if (m_sortOrder == Qt::AscendingOrder) {
    std::stable_sort(all.begin(), all.end(), less);
  } else {
    // Descending swaps the arguments instead of reversing the result, so ties still keep the
    // filtered order and empty keys end up last.
    std::stable_sort(all.begin(), all.end(), [&](int left, int right) { return less(right, left); });
  }
  return all;
}

// Splits rows by the grouping column of this level and recurses depth-first in display order; at
// the last level, or at the root when there are no grouping columns, the rows are appended as one
// contiguous run of leaves, so each group owns leaves firstLeaf..firstLeaf+leafCount-1 and the
// leaf array is the view order.
void WorksheetGroupModel::buildLevel(int groupIndex, const std::vector<int>& rows, std::size_t level) {
  if (level >= m_groupColumns.size()) {
    m_groups[static_cast<std::size_t>(groupIndex)].firstLeaf = static_cast<int>(m_leafSourceRows.size());
    m_groups[static_cast<std::size_t>(groupIndex)].leafCount = static_cast<int>(rows.size());
    for (const int sourceRow : rows) {
      m_leafOfSourceRow[static_cast<std::size_t>(sourceRow)] = static_cast<int>(m_leafSourceRows.size());
      m_leafSourceRows.push_back(sourceRow);
      m_leafGroup.push_back(groupIndex);
    }
    return;
  }
  const int column = m_groupColumns[level];
  // Rows go by their text's key (equal keys: equal texts); each group's
  // text is read once, from its first row.
  std::vector<int> bucketOfKey;
  std::vector<std::vector<int>> buckets;
  for (const int sourceRow : rows) {
    // The key indexes bucketOfKey directly, which grows to the largest key seen plus one; buckets
    // are numbered by first appearance, so rows 5, 2, 7 with keys 3, 1, 3 give buckets {5, 7} and
    // {2}, each keeping the incoming order.
    const int key = m_source->index(sourceRow, column).data(WorksheetTableModel::GroupKeyRole).toInt();
    if (key >= static_cast<int>(bucketOfKey.size())) {
      bucketOfKey.resize(static_cast<std::size_t>(key) + 1, -1);
    }
    int& bucket = bucketOfKey[static_cast<std::size_t>(key)];
    if (bucket < 0) {
      bucket = static_cast<int>(buckets.size());
      buckets.emplace_back();
    }
    buckets[static_cast<std::size_t>(bucket)].push_back(sourceRow);
  }
  std::vector<std::pair<QString, std::size_t>> values;
  values.reserve(buckets.size());
  for (std::size_t bucket = 0; bucket < buckets.size(); ++bucket) {
    values.emplace_back(
        m_source->index(buckets[bucket].front(), column).data(WorksheetTableModel::GroupTextRole).toString(), bucket);
  }
  // Groups are ordered by their text with the locale's collation; the rows inside each bucket are
  // not reordered, so the sort of sortedSourceRows() survives into every group.
  std::sort(values.begin(), values.end(), [](const auto& left, const auto& right) {
    return QString::localeAwareCompare(left.first, right.first) < 0;
  });
  const QString caption = m_source->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
  // The parent's path is copied rather than referenced because the push_back calls below can
  // reallocate m_groups.
  const QString parentPath = m_groups[static_cast<std::size_t>(groupIndex)].path;
  for (const auto& [value, bucket] : values) {
    const int childIndex = static_cast<int>(m_groups.size());
    Group child;
    child.parent = groupIndex;
    // The child's row is its position among its siblings, read before it is appended, so the first
    // child gets row 0.
    child.row = static_cast<int>(m_groups[static_cast<std::size_t>(groupIndex)].childGroups.size());
    child.level = static_cast<int>(level);
    child.value = value;
    child.text = caption + QStringLiteral(" : ") + value;
    // The path appends each value after a 0x1F separator: outer value "A" then inner "B" give
    // separator, A, separator, B, which GroupPathRole exposes to remember expansion across
    // rebuilds.
    child.path = parentPath + QChar(0x1F) + value;
    m_groups.push_back(std::move(child));
    // The parent is indexed again by position instead of through a held reference, since the
    // push_back above and the recursion below can reallocate m_groups.
    m_groups[static_cast<std::size_t>(groupIndex)].childGroups.push_back(childIndex);
    buildLevel(childIndex, buckets[bucket], level + 1);
  }
}

void WorksheetGroupModel::sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                            const QList<int>& roles) {
  // A change of roles the grouping does not read (the below-basis mark) cannot move a row to another group.
  const bool groupTextsMayChange =
      roles.isEmpty() || roles.contains(Qt::DisplayRole) || roles.contains(WorksheetTableModel::GroupTextRole);
  // The tree is rebuilt only when a grouping column lies in the changed range and some row's group
  // text now differs from its groups' stored values; otherwise the change is mapped onto the
  // existing leaves.
  if (groupTextsMayChange &&
      groupValuesChanged(topLeft.row(), bottomRight.row(), topLeft.column(), bottomRight.column())) {
    beginResetModel();
    rebuild();
    endResetModel();
    return;
  }
  // One change per group row over the span of its changed leaves, the
  // groups in their order (a walk over every row gives a few hundred changes).
  const int firstColumn = toGroupColumn(topLeft.column());
  const int lastColumn = toGroupColumn(bottomRight.column());
  // One span per group index, holding the lowest and highest changed leaf row under that group, -1
  // while untouched; changed leaves at rows 4, 1 and 6 of one group give a single change over rows
  // 1..6.
  std::vector<std::pair<int, int>> spans(m_groups.size(), {-1, -1});
  const int firstRow = std::max(topLeft.row(), 0);
  // The range is clipped to the rows known at the last rebuild.
  const int lastRow = std::min(bottomRight.row(), static_cast<int>(m_leafOfSourceRow.size()) - 1);
  for (int sourceRow = firstRow; sourceRow <= lastRow; ++sourceRow) {
    const int leaf = m_leafOfSourceRow[static_cast<std::size_t>(sourceRow)];
    if (leaf < 0) {
      continue;
    }
    const auto group = static_cast<std::size_t>(m_leafGroup[static_cast<std::size_t>(leaf)]);
    const int row = leaf - m_groups[group].firstLeaf;
    auto& [first, last] = spans[group];
    first = first < 0 ? row : std::min(first, row);
    last = std::max(last, row);
  }
  for (std::size_t group = 0; group < spans.size(); ++group) {
    if (spans[group].first < 0) {
      continue;
    }
    // For the flat list (group 0) indexOfGroup() gives an invalid index, so the leaves' parent is
    // the view's root.
    const QModelIndex parentIndex = indexOfGroup(static_cast<int>(group), 0);
    emit dataChanged(index(spans[group].first, firstColumn, parentIndex),
                     index(spans[group].second, lastColumn, parentIndex), roles);
  }
}

bool WorksheetGroupModel::groupValuesChanged(int firstRow, int lastRow, int firstColumn, int lastColumn) const {
  // The check over the columns comes first so that changes outside every grouping column cost no
  // per-row reads.
  bool groupingColumnTouched = false;
  for (const int column : m_groupColumns) {
    groupingColumnTouched = groupingColumnTouched || (column >= firstColumn && column <= lastColumn);
  }
  if (!groupingColumnTouched) {
    return false;
  }
  for (int sourceRow = std::max(firstRow, 0); sourceRow <= lastRow && sourceRow < static_cast<int>(m_leafOfSourceRow.size());
       ++sourceRow) {
    const int leaf = m_leafOfSourceRow[static_cast<std::size_t>(sourceRow)];
    // Walks from the row's leaf group up to, but not including, the root, comparing each level's
    // current GroupTextRole with the value the group was built with; a row without a leaf starts
    // at 0 and the loop does not run.
    for (int group = leaf < 0 ? 0 : m_leafGroup[static_cast<std::size_t>(leaf)]; group > 0;
         group = m_groups[static_cast<std::size_t>(group)].parent) {
      const Group& node = m_groups[static_cast<std::size_t>(group)];
      const int column = m_groupColumns[static_cast<std::size_t>(node.level)];
      if (m_source->index(sourceRow, column).data(WorksheetTableModel::GroupTextRole).toString() != node.value) {
        return true;
      }
    }
  }
  return false;
}

// The top bit of the internal id marks a leaf and the rest is its leaf number, so leaf 7 carries
// kLeafTag | 7 while a group carries its plain group index.
bool WorksheetGroupModel::isLeaf(const QModelIndex& index) { return index.isValid() && (index.internalId() & kLeafTag) != 0; }

int WorksheetGroupModel::leafOf(const QModelIndex& index) const {
  return isLeaf(index) ? static_cast<int>(index.internalId() & ~kLeafTag) : -1;
}

int WorksheetGroupModel::groupOf(const QModelIndex& index) const {
  if (!index.isValid()) {
    return 0;
  }
  // A leaf gives -1 here, which index() and rowCount() treat as a node without children.
  return isLeaf(index) ? -1 : static_cast<int>(index.internalId());
}

QModelIndex WorksheetGroupModel::indexOfGroup(int groupIndex, int column) const {
  // The root and any negative index map to the invalid index, the view's root.
  if (groupIndex <= 0) {
    return {};
  }
  return createIndex(m_groups[static_cast<std::size_t>(groupIndex)].row, column, static_cast<quintptr>(groupIndex));
}

QModelIndex WorksheetGroupModel::indexOfLeaf(int leaf, int column) const {
  const Group& group = m_groups[static_cast<std::size_t>(m_leafGroup[static_cast<std::size_t>(leaf)])];
  return createIndex(leaf - group.firstLeaf, column, kLeafTag | static_cast<quintptr>(leaf));
}

QModelIndex WorksheetGroupModel::index(int row, int column, const QModelIndex& parent) const {
  const int parentGroup = groupOf(parent);
  if (parentGroup < 0 || row < 0 || column < 0 || column >= columnCount()) {
    return {};
  }
  const Group& group = m_groups[static_cast<std::size_t>(parentGroup)];
  // A group has either child groups or leaves; below a last-level group, row r is leaf firstLeaf +
  // r.
  if (!group.childGroups.empty()) {
    if (row >= static_cast<int>(group.childGroups.size())) {
      return {};
    }
    return createIndex(row, column, static_cast<quintptr>(group.childGroups[static_cast<std::size_t>(row)]));
  }
  if (row >= group.leafCount) {
    return {};
  }
  return createIndex(row, column, kLeafTag | static_cast<quintptr>(group.firstLeaf + row));
}

QModelIndex WorksheetGroupModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) {
    return {};
  }
  if (isLeaf(child)) {
    return indexOfGroup(m_leafGroup[static_cast<std::size_t>(leafOf(child))], 0);
  }
  return indexOfGroup(m_groups[static_cast<std::size_t>(groupOf(child))].parent, 0);
}

int WorksheetGroupModel::rowCount(const QModelIndex& parent) const {
  // Only column 0, the tree column, has children.
  if (parent.isValid() && parent.column() != 0) {
    return 0;
  }
  const int groupIndex = groupOf(parent);
  if (groupIndex < 0) {
    return 0;
  }
  const Group& group = m_groups[static_cast<std::size_t>(groupIndex)];
  return group.childGroups.empty() ? group.leafCount : static_cast<int>(group.childGroups.size());
}

int WorksheetGroupModel::columnCount(const QModelIndex&) const { return m_columnCount; }

bool WorksheetGroupModel::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

QVariant WorksheetGroupModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || m_source == nullptr) {
    return {};
  }
  if (!isLeaf(index)) {
    const Group& group = m_groups[static_cast<std::size_t>(groupOf(index))];
    switch (role) {
      case IsGroupRole:
        return true;
      case GroupLevelRole:
        return group.level;
      case GroupPathRole:
        return group.path;
      case Qt::DisplayRole:
        return index.column() == 0 ? QVariant(group.text) : QVariant();
      default:
        return {};
    }
  }
  if (role == IsGroupRole) {
    return false;
  }
  if (role == GroupLevelRole) {
    // Leaves report the number of grouping levels, one deeper than the innermost groups: 2 with
    // family and product group.
    return static_cast<int>(m_groupColumns.size());
  }
  const int row = m_leafSourceRows[static_cast<std::size_t>(leafOf(index))];
  // Column 0 of a leaf is blank except for RecordIndexRole, read from source column 0, so callers
  // can find the record from the tree column.
  if (index.column() == 0) {
    return role == WorksheetTableModel::RecordIndexRole ? m_source->index(row, 0).data(role) : QVariant();
  }
  return m_source->index(row, toSourceColumn(index.column())).data(role);
}

bool WorksheetGroupModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Group rows and the tree column are not editable; an edit goes to the same source row at the
  // column shifted back by one.
  if (!isLeaf(index) || index.column() == 0 || m_source == nullptr) {
    return false;
  }
  const int row = m_leafSourceRows[static_cast<std::size_t>(leafOf(index))];
  return m_source->setData(m_source->index(row, toSourceColumn(index.column())), value, role);
}

QVariant WorksheetGroupModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Section 0, the tree column, has no caption, as do vertical headers.
  if (orientation != Qt::Horizontal || section <= 0 || m_source == nullptr) {
    return {};
  }
  return m_source->headerData(toSourceColumn(section), orientation, role);
}

Qt::ItemFlags WorksheetGroupModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) {
    return Qt::NoItemFlags;
  }
  if (!isLeaf(index)) {
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  }
  // Without the never-has-children flag a view expanding everything would
  // remember every record as an expanded row (one persistent index each).
  if (index.column() == 0 || m_source == nullptr) {
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  }
  const int row = m_leafSourceRows[static_cast<std::size_t>(leafOf(index))];
  return m_source->flags(m_source->index(row, toSourceColumn(index.column())));
}

bool WorksheetGroupModel::isGroup(const QModelIndex& index) const { return index.isValid() && !isLeaf(index); }

int WorksheetGroupModel::sourceRow(const QModelIndex& index) const {
  return isLeaf(index) ? m_leafSourceRows[static_cast<std::size_t>(leafOf(index))] : -1;
}

QModelIndex WorksheetGroupModel::indexOfSourceRow(int sourceRow, int column) const {
  if (sourceRow < 0 || sourceRow >= static_cast<int>(m_leafOfSourceRow.size())) {
    return {};
  }
  const int leaf = m_leafOfSourceRow[static_cast<std::size_t>(sourceRow)];
  return leaf < 0 ? QModelIndex() : indexOfLeaf(leaf, column);
}

// Depth-first with an explicit stack; children are pushed in reverse so they pop in row order,
// giving every parent before its children in view order.
std::vector<QModelIndex> WorksheetGroupModel::groupIndexes() const {
  std::vector<QModelIndex> result;
  std::vector<int> pending{0};
  while (!pending.empty()) {
    const int group = pending.back();
    pending.pop_back();
    if (group != 0) {
      result.push_back(indexOfGroup(group, 0));
    }
    const std::vector<int>& children = m_groups[static_cast<std::size_t>(group)].childGroups;
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
  return result;
}

std::vector<int> WorksheetGroupModel::sourceRowsInViewOrder() const { return m_leafSourceRows; }

// The result is cached until the next rebuild; it maps each leaf's source row to its
// RecordIndexRole, and the members are mutable so this const method can fill them.
std::vector<int> WorksheetGroupModel::recordsInViewOrder() const {
  if (m_recordsKnown) {
    return m_records;
  }
  m_records = m_leafSourceRows;
  if (m_source != nullptr) {
    for (int& row : m_records) {
      row = m_source->index(row, 0).data(WorksheetTableModel::RecordIndexRole).toInt();
    }
  }
  m_recordsKnown = true;
  return m_records;
}

}  // namespace pricing
