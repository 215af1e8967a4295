// The worksheet grid widget: three synchronised tree views over the grouped,
// filtered worksheet model, with band headers, a filter bar and the overlay
// texts for an empty grid and a running load.
#include "pricing/worksheet_grid.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "dataaccess/data_set.h"
#include "forms/enter_key_grid.h"
#include "pricing/worksheet_fields.h"
#include "pricing/worksheet_grid_columns.h"
#include "pricing/worksheet_grid_delegate.h"
#include "pricing/worksheet_grid_filter.h"
#include "pricing/worksheet_grid_filter_panel.h"
#include "pricing/worksheet_grid_grouping.h"
#include "pricing/worksheet_grid_header.h"
#include "pricing/worksheet_grid_model.h"
#include "pricing/worksheet_grid_styles.h"
#include "pricing/worksheet_grid_view.h"

namespace pricing {

namespace {

// Section 0 of the grouped model is the tree column that holds the group captions and branch
// marks; configureColumns shows it only in the left pane, and every source column sits at the
// section toGroupColumn gives it.
constexpr int treeColumn = 0;
// Pixels per grouping level in the left pane; the tree column is made this times (levels + 1)
// wide, so two levels give 14 * 3 = 42, the width configureColumns starts with.
constexpr int groupIndentation = 14;
// Width for a column whose definition gives none, unless its minimum is larger: a minimumWidth of
// 120 gives 120, one of 40 gives 80.
constexpr int automaticWidth = 80;
// Below this width of the scrolling bands (about four columns) the "Preços"
// band scrolls with them instead of standing fixed at the right edge.
constexpr int minimumScrollingWidth = 300;

// The arrays of views, band headers and delegates are indexed by the Pane enumerator's value, and
// buildViews walks them as 0, 1, 2.
int paneIndex(WorksheetGrid::Pane pane) { return static_cast<int>(pane); }

// The band number is used as a position in worksheetBands() with no range check, so each band's
// index must equal its place in that list.
BandPlacement placementOfBand(int band) { return worksheetBands()[static_cast<std::size_t>(band)].placement; }

// Gives the column definition's name, or an empty string for a number outside the list, such as
// the -1 that currentIndexChanged passes when there is no column.
QString columnName(int column) {
  const auto columns = worksheetColumns();
  if (column < 0 || column >= static_cast<int>(columns.size())) {
    return {};
  }
  const std::string_view name = columns[static_cast<std::size_t>(column)].name;
  return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

}  // namespace

// Fixed-left bands always go to the left pane; fixed-right ones go to the right pane unless
// m_pricesScroll has moved them into the middle; scrolling bands always go to the middle.
WorksheetGrid::Pane WorksheetGrid::paneOfBand(int band) const {
  const BandPlacement placement = placementOfBand(band);
  if (placement == BandPlacement::FixedLeft) {
    return Pane::Left;
  }
  return placement == BandPlacement::FixedRight && !m_pricesScroll ? Pane::Right : Pane::Middle;
}

// The models are chained table, then filter, then grouping, and one selection model over the
// grouped model serves all three views, so the current row is the same row in every pane.
WorksheetGrid::WorksheetGrid(dataaccess::DataSet& worksheet, QWidget* parent)
    : QWidget(parent),
      m_worksheet(worksheet),
      m_tableModel(std::make_unique<WorksheetTableModel>(worksheet)),
      m_filterModel(std::make_unique<WorksheetFilterModel>()),
      m_groupModel(std::make_unique<WorksheetGroupModel>()) {
  setObjectName(QStringLiteral("grdPlanilha"));
  forms::markEnterKeyGrid(this);
  QFont gridFont(QStringLiteral("MS Sans Serif"));
  gridFont.setPixelSize(11);
  setFont(gridFont);
  m_filterModel->setSourceModel(m_tableModel.get());
  m_groupModel->setSourceModel(m_filterModel.get());
  m_selectionModel = new QItemSelectionModel(m_groupModel.get(), this);
  // Collected before buildViews because configureColumns reads m_hiddenBands to decide which
  // sections start hidden.
  for (const BandDefinition& band : worksheetBands()) {
    if (band.hiddenAtStart) {
      m_hiddenBands.insert(band.index);
    }
  }
  buildViews();
  // Connected before the first grouping is set, so a reset that the grouping causes already gets
  // its spans, expansion and tree column width.
  connect(m_groupModel.get(), &QAbstractItemModel::modelReset, this, &WorksheetGrid::groupModelReset);
  setAgrupamento(Agrupamento::FamiliaGrupo);

  // Grid to table through currentIndexChanged, table to grid through followTableRecord;
  // m_followingTable keeps the two from driving each other in a loop.
  connect(m_selectionModel, &QItemSelectionModel::currentChanged, this, &WorksheetGrid::currentIndexChanged);
  connect(m_tableModel.get(), &WorksheetTableModel::currentRecordChanged, this, &WorksheetGrid::followTableRecord);
  // Every pane's delegate reports edits, but only the MARGEM and AJUSTADO fields are passed on as
  // signals; edits of other fields emit nothing.
  for (WorksheetCellDelegate* delegate : m_delegates) {
    connect(delegate, &WorksheetCellDelegate::editValueChanged, this, [this](const QString& field) {
      if (field == QLatin1String(fields::MARGEM.data(), static_cast<qsizetype>(fields::MARGEM.size()))) {
        emit marginEditValueChanged();
      } else if (field == QLatin1String(fields::AJUSTADO.data(), static_cast<qsizetype>(fields::AJUSTADO.size()))) {
        emit adjustedEditValueChanged();
      }
    });
  }
  updateOverlay();
}

WorksheetGrid::~WorksheetGrid() {
  // A grid destroyed while frozen gives the table back to its other views.
  if (m_updateDepth > 0) {
    m_updateDepth = 0;
    m_worksheet.enableControls();
  }
  // The views and their band headers go before the models they show.
  for (int pane = 0; pane < 3; ++pane) {
    // These pointers are what updatePricesPlacement and updatePaneWidths test for null before they
    // touch a view.
    delete m_bandHeaders[pane];
    delete m_views[pane];
    m_bandHeaders[pane] = nullptr;
    m_views[pane] = nullptr;
  }
}

// Each pane becomes a column of band header over tree view; the filter panel goes below all three,
// and the overlay label is placed by updateOverlay rather than by a layout.
void WorksheetGrid::buildViews() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* panes = new QHBoxLayout();
  panes->setSpacing(0);
  outer->addLayout(panes, 1);

  // Placed with the current m_pricesScroll, so fixed-right bands start in the right pane while the
  // prices do not scroll.
  std::vector<int> bandsOfPane[3];
  for (const BandDefinition& band : worksheetBands()) {
    bandsOfPane[paneIndex(paneOfBand(band.index))].push_back(band.index);
  }
  // Indexed by pane value: left, middle, right.
  const char* names[3] = {"viewPlanilhaProduto", "viewPlanilha", "viewPlanilhaPrecos"};
  for (int index = 0; index < 3; ++index) {
    const auto pane = static_cast<Pane>(index);
    auto* column = new QVBoxLayout();
    column->setSpacing(0);
    auto* view = new WorksheetTreeView(this);
    view->setObjectName(QString::fromLatin1(names[index]));
    auto* header = new WorksheetHeaderView(view);
    header->setFilterModel(m_filterModel.get());
    view->setHeader(header);
    // QTreeView::setHeader makes the sections clickable only when the view
    // sorts by itself; here the grid sorts the grouped model.
    header->setSectionsClickable(true);
    view->setModel(m_groupModel.get());
    // One selection model for all views: selecting in any pane selects the same row in the others.
    view->setSelectionModel(m_selectionModel);
    // Parented to its view, so it is deleted with it; m_delegates keeps it to connect its
    // editValueChanged signal.
    m_delegates[index] = new WorksheetCellDelegate(view);
    view->setItemDelegate(m_delegates[index]);
    QPalette rows = view->palette();
    rows.setColor(QPalette::AlternateBase, QColor(oddRowColour.red, oddRowColour.green, oddRowColour.blue));
    view->setPalette(rows);
    // Only the right pane shows a vertical bar; the others follow it through synchroniseScrolling.
    // A horizontal bar in every pane keeps the viewport heights equal, so rows stay level across
    // panes.
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->setVerticalScrollBarPolicy(pane == Pane::Right ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // Only the left pane draws branches and expands groups by click; the other panes get their
    // expansion copied by synchroniseExpansion.
    if (pane == Pane::Left) {
      view->setIndentation(groupIndentation);
      view->setRootIsDecorated(true);
    } else {
      view->setIndentation(0);
      view->setRootIsDecorated(false);
      view->setItemsExpandable(false);
    }
    m_views[index] = view;
    m_bandHeaders[index] = new WorksheetBandHeader(view->header(), bandsOfPane[index], this);
    column->addWidget(m_bandHeaders[index]);
    column->addWidget(view, 1);
    // The middle pane takes all spare width; left and right get fixed widths from
    // updatePaneWidths.
    panes->addLayout(column, pane == Pane::Middle ? 1 : 0);
    // Runs after the header and model are set, since hiding and sizing sections needs the model's
    // columns.
    configureColumns(view, pane);
    connect(view, &WorksheetTreeView::moveRequested, this, &WorksheetGrid::moveToNextCell);
    connect(header, &QHeaderView::sectionClicked, this, &WorksheetGrid::sortByHeaderClick);
    connect(header, &WorksheetHeaderView::filterButtonClicked, this,
            [this, pane](int section) { showFilterMenu(pane, section); });
    connect(m_bandHeaders[index], &WorksheetBandHeader::bandMenuRequested, this, &WorksheetGrid::showBandMenu);
    // Any section resize recomputes the fixed pane widths and, through them, where the price band
    // stands.
    connect(view->header(), &QHeaderView::sectionResized, this, [this] { updatePaneWidths(); });
  }
  m_filterPanel = new WorksheetFilterPanel(*m_filterModel, this);
  outer->addWidget(m_filterPanel);
  // A child of the grid outside the layouts; mouse events pass through it to the views below.
  m_overlay = new QLabel(this);
  m_overlay->setAlignment(Qt::AlignCenter);
  m_overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
  QPalette overlayPalette = m_overlay->palette();
  overlayPalette.setColor(QPalette::Window, m_views[paneIndex(Pane::Middle)]->palette().color(QPalette::Base));
  m_overlay->setPalette(overlayPalette);
  m_overlay->setAutoFillBackground(true);
  // Resizing or moving a view re-places the overlay through eventFilter.
  for (WorksheetTreeView* view : m_views) {
    view->installEventFilter(this);
  }
  // Both connect lambdas that walk m_views, so all three views must exist by now.
  synchroniseScrolling();
  synchroniseExpansion();
  updatePaneWidths();
}

// A source column shows only if its definition is visible, its band belongs to this pane and the
// band is not hidden; its width is the defined width if positive, else max(80, minimumWidth).
void WorksheetGrid::configureColumns(WorksheetTreeView* view, Pane pane) {
  QHeaderView* header = view->header();
  header->setMinimumSectionSize(8);
  const auto columns = worksheetColumns();
  header->setSectionHidden(treeColumn, pane != Pane::Left);
  // Sized for two levels to start with; groupModelReset sets it again from the real number of
  // levels.
  header->resizeSection(treeColumn, groupIndentation * 3);
  for (std::size_t index = 0; index < columns.size(); ++index) {
    const ColumnDefinition& column = columns[index];
    const int section = WorksheetGroupModel::toGroupColumn(static_cast<int>(index));
    const bool shown = column.visible() && paneOfBand(column.band) == pane && !m_hiddenBands.contains(column.band);
    header->setSectionHidden(section, !shown);
    if (shown) {
      header->resizeSection(section, column.width > 0 ? column.width : std::max(automaticWidth, column.minimumWidth));
    }
  }
}

QTreeView* WorksheetGrid::view(Pane pane) const { return m_views[paneIndex(pane)]; }

// No range check: column must be a valid index into worksheetColumns().
WorksheetGrid::Pane WorksheetGrid::paneOfColumn(int column) const {
  return paneOfBand(worksheetColumns()[static_cast<std::size_t>(column)].band);
}

// When one view scrolls, the others get its value; the inequality test stops the echo, because the
// view that started it already holds the value its followers send back.
void WorksheetGrid::synchroniseScrolling() {
  for (WorksheetTreeView* source : m_views) {
    connect(source->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, source](int value) {
      for (WorksheetTreeView* target : m_views) {
        if (target != source && target->verticalScrollBar()->value() != value) {
          target->verticalScrollBar()->setValue(value);
        }
      }
    });
  }
}

// Expanding or collapsing a group in any view updates m_collapsedPaths by group path and repeats
// the change in the other views. m_synchronising mutes these handlers while the grid changes
// expansion itself, so those changes neither recurse nor alter the remembered paths.
void WorksheetGrid::synchroniseExpansion() {
  for (WorksheetTreeView* source : m_views) {
    connect(source, &QTreeView::expanded, this, [this](const QModelIndex& index) {
      if (m_synchronising) {
        return;
      }
      m_collapsedPaths.remove(index.data(WorksheetGroupModel::GroupPathRole).toString());
      setExpandedEverywhere(index, true);
    });
    connect(source, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
      if (m_synchronising) {
        return;
      }
      m_collapsedPaths.insert(index.data(WorksheetGroupModel::GroupPathRole).toString());
      setExpandedEverywhere(index, false);
    });
  }
}

// The same index is valid in every view because all three share the grouped model.
void WorksheetGrid::setExpandedEverywhere(const QModelIndex& groupIndex, bool expanded) {
  m_synchronising = true;
  for (WorksheetTreeView* view : m_views) {
    if (view->isExpanded(groupIndex) != expanded) {
      view->setExpanded(groupIndex, expanded);
    }
  }
  m_synchronising = false;
}

// The left pane stands for all three, as the others are kept in step with it.
bool WorksheetGrid::isExpanded(const QModelIndex& groupIndex) const {
  return m_views[paneIndex(Pane::Left)]->isExpanded(groupIndex);
}

void WorksheetGrid::expandAll() {
  m_collapsedPaths.clear();
  m_synchronising = true;
  for (WorksheetTreeView* view : m_views) {
    view->expandAll();
  }
  m_synchronising = false;
}

// Every current group's path is remembered, so the groups stay collapsed after the grouped model
// is reset.
void WorksheetGrid::collapseAll() {
  for (const QModelIndex& group : m_groupModel->groupIndexes()) {
    m_collapsedPaths.insert(group.data(WorksheetGroupModel::GroupPathRole).toString());
  }
  m_synchronising = true;
  for (WorksheetTreeView* view : m_views) {
    view->collapseAll();
  }
  m_synchronising = false;
}

// Expands everything, then collapses the groups whose path was remembered; a group whose path is
// new after a reset, for example after a filter change, opens expanded.
void WorksheetGrid::applyExpansion() {
  m_synchronising = true;
  for (WorksheetTreeView* view : m_views) {
    view->expandAll();
  }
  if (!m_collapsedPaths.isEmpty()) {
    for (const QModelIndex& group : m_groupModel->groupIndexes()) {
      if (m_collapsedPaths.contains(group.data(WorksheetGroupModel::GroupPathRole).toString())) {
        for (WorksheetTreeView* view : m_views) {
          view->collapse(group);
        }
      }
    }
  }
  m_synchronising = false;
}

// Group rows span the whole width only in the left pane, where the caption is; spans belong to
// rows, so they are set again after every reset.
void WorksheetGrid::applyGroupSpans() {
  WorksheetTreeView* left = m_views[paneIndex(Pane::Left)];
  for (const QModelIndex& group : m_groupModel->groupIndexes()) {
    left->setFirstColumnSpanned(group.row(), group.parent(), true);
  }
}

// Order: spans, expansion, tree column width (one level, as for LinhaProduto, gives 14 * 2 = 28),
// then the table's current record is selected again and the overlay is updated.
void WorksheetGrid::groupModelReset() {
  applyGroupSpans();
  applyExpansion();
  const int levels = static_cast<int>(m_groupModel->groupColumns().size());
  m_views[paneIndex(Pane::Left)]->header()->resizeSection(treeColumn, groupIndentation * (levels + 1));
  // recNo() counts from 1 and record indexes from 0; an inactive table gives -1, which
  // followTableRecord ignores.
  followTableRecord(m_worksheet.active() ? m_worksheet.recNo() - 1 : -1);
  updateOverlay();
}

// Record indexes in the order the grouped, filtered, sorted grid shows them.
std::vector<int> WorksheetGrid::filteredRecords() const { return m_groupModel->recordsInViewOrder(); }

void WorksheetGrid::setAgrupamento(Agrupamento agrupamento) {
  m_agrupamento = agrupamento;
  // LinhaProduto groups on one level, the line description; any other value groups on family, then
  // product group.
  if (agrupamento == Agrupamento::LinhaProduto) {
    m_groupModel->setGroupColumns({columnIndexByField(fields::DESCRICAO_LINHA)});
  } else {
    m_groupModel->setGroupColumns(
        {columnIndexByField(fields::DESCRICAO_FAMILIA), columnIndexByField(fields::GRUPO_PRODUTO)});
  }
}

void WorksheetGrid::cbAgrupamentoPropertiesCloseUp(int itemIndex) {
  // A new grouping opens fully expanded: with the collapsed groups forgotten
  // first, the expansion after the regrouping is the only one.
  m_collapsedPaths.clear();
  // Any item other than the LinhaProduto position chooses FamiliaGrupo.
  setAgrupamento(itemIndex == static_cast<int>(Agrupamento::LinhaProduto) ? Agrupamento::LinhaProduto
                                                                           : Agrupamento::FamiliaGrupo);
}

void WorksheetGrid::setColumnFilter(std::string_view field, const ColumnFilter& filter) {
  const int column = columnIndexByField(field);
  // A field with no column gives a negative index and is ignored.
  if (column >= 0) {
    m_filterModel->setColumnFilter(column, filter);
  }
}

void WorksheetGrid::clearFilter() { m_filterModel->clearFilters(); }

void WorksheetGrid::showFilterMenu(Pane pane, int section) {
  // The tree column maps to a negative source column and has no filter.
  const int column = WorksheetGroupModel::toSourceColumn(section);
  if (column < 0) {
    return;
  }
  auto* header = static_cast<WorksheetHeaderView*>(m_views[paneIndex(pane)]->header());
  const QRect button = header->filterButtonRect(section);
  // The popup opens below the header, at the left of the section or of its button, whichever lies
  // further left; the pointer is kept for filterPopup().
  const int left = std::min(header->sectionViewportPosition(section), button.left());
  m_filterPopup = openColumnFilterPopup(this, *m_filterModel, column, header->mapToGlobal(QPoint(left, header->height())));
}

QWidget* WorksheetGrid::filterPopup() const { return m_filterPopup; }

int WorksheetGrid::sortColumn() const { return m_groupModel->sortColumn(); }

Qt::SortOrder WorksheetGrid::sortOrder() const { return m_groupModel->sortOrder(); }

// A click on a new column sorts ascending; on the sorted column ascending turns to descending, and
// descending turns to -1, the grouping's own order, with ascending as the order.
void WorksheetGrid::sortByHeaderClick(int section) {
  const int column = WorksheetGroupModel::toSourceColumn(section);
  if (column < 0) {
    return;
  }
  // Ascending, descending, then back to the grouping's order.
  int sortColumn = column;
  Qt::SortOrder order = Qt::AscendingOrder;
  if (m_groupModel->sortColumn() == column) {
    if (m_groupModel->sortOrder() == Qt::AscendingOrder) {
      order = Qt::DescendingOrder;
    } else {
      sortColumn = -1;
    }
  }
  // The row being edited is posted first: a reorder must not leave it in edit.
  if (!m_tableModel->postPendingEdit()) {
    return;
  }
  m_groupModel->setSortColumn(sortColumn, order);
  for (WorksheetTreeView* view : m_views) {
    // Every pane's header gets the indicator, at the group section or -1 for none, so only the
    // pane showing that column draws it.
    static_cast<WorksheetHeaderView*>(view->header())
        ->setSortState(sortColumn < 0 ? -1 : WorksheetGroupModel::toGroupColumn(sortColumn), order);
  }
}

// Only scrolling bands can be toggled; other placements and numbers out of range are ignored.
// Since scrolling bands live in the middle pane, only its header changes.
void WorksheetGrid::setBandVisible(int band, bool visible) {
  const auto bands = worksheetBands();
  if (band < 0 || band >= static_cast<int>(bands.size()) ||
      bands[static_cast<std::size_t>(band)].placement != BandPlacement::Scrolling) {
    return;
  }
  if (visible && m_hiddenBands.contains(band)) {
    // Emitted only on a change from hidden to shown, before any of its sections appear.
    emit bandAboutToShow(band);
  }
  if (visible) {
    m_hiddenBands.remove(band);
  } else {
    m_hiddenBands.insert(band);
  }
  WorksheetTreeView* middle = m_views[paneIndex(Pane::Middle)];
  QHeaderView* header = middle->header();
  const auto columns = worksheetColumns();
  for (std::size_t index = 0; index < columns.size(); ++index) {
    if (columns[index].band == band && columns[index].visible()) {
      const int section = WorksheetGroupModel::toGroupColumn(static_cast<int>(index));
      header->setSectionHidden(section, !visible);
      // A band hidden at start was never fitted: it shows fitted to what it holds now.
      if (visible && bands[static_cast<std::size_t>(band)].hiddenAtStart) {
        middle->resizeColumnToContents(section);
        // A fitted width below the column's minimum is raised to the minimum.
        header->resizeSection(section, std::max(header->sectionSize(section), columns[index].minimumWidth));
      }
    }
  }
  m_bandHeaders[paneIndex(Pane::Middle)]->update();
}

// The menu deletes itself on close. The visible scrolling bands are counted first: with two
// visible both can be unchecked, with one visible its entry is disabled while the hidden ones stay
// enabled.
void WorksheetGrid::showBandMenu(const QPoint& globalPosition) {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("bandMenu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->addSection(QStringLiteral("Faixas visíveis"));
  int visibleScrollingBands = 0;
  for (const BandDefinition& band : worksheetBands()) {
    if (band.placement == BandPlacement::Scrolling && isBandVisible(band.index)) {
      ++visibleScrollingBands;
    }
  }
  for (const BandDefinition& band : worksheetBands()) {
    if (band.placement != BandPlacement::Scrolling) {
      continue;
    }
    QAction* action = menu->addAction(QString::fromUtf8(band.caption.data(), static_cast<qsizetype>(band.caption.size())));
    action->setCheckable(true);
    action->setChecked(isBandVisible(band.index));
    // The last band that shows stays: an empty middle would look broken.
    action->setEnabled(!action->isChecked() || visibleScrollingBands > 1);
    connect(action, &QAction::toggled, this, [this, band = band.index](bool checked) { setBandVisible(band, checked); });
  }
  menu->popup(globalPosition);
}

void WorksheetGrid::focusRecord(int recordIndex, int column) {
  // Record to filtered row to grouped index; a record the filter hides gives an invalid target and
  // nothing happens.
  const QModelIndex filtered = m_filterModel->mapFromSource(m_tableModel->index(recordIndex, 0));
  const QModelIndex target = m_groupModel->indexOfSourceRow(filtered.row(), WorksheetGroupModel::toGroupColumn(column));
  if (!target.isValid()) {
    return;
  }
  // Every group above the record is opened in all panes and dropped from the remembered collapsed
  // paths.
  for (QModelIndex group = target.parent(); group.isValid(); group = group.parent()) {
    m_collapsedPaths.remove(group.data(WorksheetGroupModel::GroupPathRole).toString());
    setExpandedEverywhere(group, true);
  }
  setCurrentCell(recordIndex, column);
  scrollViewsTo(target);
}

void WorksheetGrid::beginUpdate() {
  // Calls nest: only the outermost one disables the table's controls, freezes the views and shows
  // kTextoAguarde; repaint() paints it at once rather than at the next event loop pass.
  if (m_updateDepth++ == 0) {
    m_worksheet.disableControls();
    for (WorksheetTreeView* view : m_views) {
      view->setUpdatesEnabled(false);
    }
    updateOverlay();
    m_overlay->repaint();
  }
}

void WorksheetGrid::endUpdate() {
  // A call at depth 0 is ignored; only the call bringing depth back to 0 does the work, so begin,
  // begin, end, end thaws on the second end.
  if (m_updateDepth == 0 || --m_updateDepth > 0) {
    return;
  }
  m_worksheet.enableControls();
  for (WorksheetTreeView* view : m_views) {
    view->setUpdatesEnabled(true);
  }
  updateOverlay();
  showFirstRow();
}

void WorksheetGrid::showFirstRow() {
  // A refilled table is left on its last appended record, which the grouped
  // order puts anywhere: the grid opens on its first row instead.
  const std::vector<int> records = filteredRecords();
  // The grid follows only when the table really moved to that record.
  if (!records.empty() && m_tableModel->moveToRecord(records.front())) {
    followTableRecord(records.front());
  }
  for (WorksheetTreeView* view : m_views) {
    view->verticalScrollBar()->setValue(0);
  }
}

// Text while the overlay shows; a hidden grid hides its children too, so the stored text is
// returned then as well.
QString WorksheetGrid::overlayText() const { return m_overlay->isVisible() || isHidden() ? m_overlay->text() : QString(); }

void WorksheetGrid::updateOverlay() {
  QString text;
  // A running load wins over an empty grid; with neither, the text is empty and the overlay hides.
  if (m_updateDepth > 0) {
    text = QString::fromUtf8(kTextoAguarde);
  } else if (m_groupModel->rowCount() == 0) {
    text = QString::fromUtf8(kTextoSemDados);
  }
  m_overlay->setText(text);
  m_overlay->setVisible(!text.isEmpty());
  if (!text.isEmpty()) {
    // Over the rows of all three panes and opaque: while frozen the views do
    // not repaint, so whatever they showed would show through the text.
    const QWidget* left = m_views[paneIndex(Pane::Left)]->viewport();
    // The rightmost pane that shows rows: the middle one while the prices scroll with it, as the
    // right pane is hidden then.
    const QWidget* right = m_views[paneIndex(m_pricesScroll ? Pane::Middle : Pane::Right)]->viewport();
    const QPoint topLeft = left->mapTo(this, QPoint(0, 0));
    const QPoint bottomRight = right->mapTo(this, QPoint(right->width() - 1, right->height() - 1));
    m_overlay->setGeometry(QRect(topLeft, bottomRight));
    m_overlay->raise();
  }
}

void WorksheetGrid::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Placement first, as it can hide or show the right pane, which changes the span the overlay
  // covers.
  updatePricesPlacement();
  updateOverlay();
}

// Width the right pane needs: fixed-right visible sections, taken from whichever pane holds them
// now, plus two frames and a vertical bar; 70 + 90 with frame 1 and bar 17 gives 179.
int WorksheetGrid::pricesBandWidth() const {
  const QHeaderView* header = m_views[paneIndex(m_pricesScroll ? Pane::Middle : Pane::Right)]->header();
  const auto columns = worksheetColumns();
  int width = 0;
  for (std::size_t index = 0; index < columns.size(); ++index) {
    if (placementOfBand(columns[index].band) == BandPlacement::FixedRight && columns[index].visible()) {
      width += header->sectionSize(WorksheetGroupModel::toGroupColumn(static_cast<int>(index)));
    }
  }
  const WorksheetTreeView* right = m_views[paneIndex(Pane::Right)];
  return width + 2 * right->frameWidth() + right->verticalScrollBar()->sizeHint().width();
}

void WorksheetGrid::updatePricesPlacement() {
  if (m_placingPrices || m_views[paneIndex(Pane::Left)] == nullptr) {
    return;
  }
  // Room left for the middle pane; e.g. grid 900, left 250, prices 179 leaves 471 and the prices
  // stay fixed, while a grid of 700 leaves 271, under 300, and they scroll.
  const int room = width() - m_views[paneIndex(Pane::Left)]->width() - pricesBandWidth();
  setPricesScroll(room < minimumScrollingWidth);
}

void WorksheetGrid::setPricesScroll(bool scroll) {
  if (scroll == m_pricesScroll) {
    return;
  }
  // Showing and sizing sections fires sectionResized, which leads back to updatePricesPlacement;
  // the flag stops that until the move is done.
  m_placingPrices = true;
  const QModelIndex current = m_selectionModel->currentIndex();
  // Read before the right pane can be hidden below.
  const bool rightHadFocus = m_views[paneIndex(Pane::Right)]->hasFocus();
  QHeaderView* from = m_views[paneIndex(scroll ? Pane::Right : Pane::Middle)]->header();
  QHeaderView* to = m_views[paneIndex(scroll ? Pane::Middle : Pane::Right)]->header();
  const auto columns = worksheetColumns();
  for (std::size_t index = 0; index < columns.size(); ++index) {
    if (placementOfBand(columns[index].band) != BandPlacement::FixedRight || !columns[index].visible()) {
      continue;
    }
    const int section = WorksheetGroupModel::toGroupColumn(static_cast<int>(index));
    // The size is read before the section is hidden in its old header, so the band keeps its
    // widths across the move.
    const int size = from->sectionSize(section);
    to->setSectionHidden(section, false);
    to->resizeSection(section, size);
    from->setSectionHidden(section, true);
  }
  m_pricesScroll = scroll;
  // The middle band header lists every scrolling band, plus the fixed-right ones while they scroll
  // there.
  std::vector<int> middleBands;
  for (const BandDefinition& band : worksheetBands()) {
    if (band.placement == BandPlacement::Scrolling || (scroll && band.placement == BandPlacement::FixedRight)) {
      middleBands.push_back(band.index);
    }
  }
  m_bandHeaders[paneIndex(Pane::Middle)]->setBandIndexes(std::move(middleBands));
  // With the right pane hidden, the middle pane carries the vertical bar.
  m_views[paneIndex(Pane::Middle)]->setVerticalScrollBarPolicy(scroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  m_views[paneIndex(Pane::Right)]->setVisible(!scroll);
  m_bandHeaders[paneIndex(Pane::Right)]->setVisible(!scroll);
  // The scroll position of the middle pane is the shared one again.
  m_views[paneIndex(Pane::Middle)]->verticalScrollBar()->setValue(
      m_views[paneIndex(Pane::Left)]->verticalScrollBar()->value());
  if (current.isValid()) {
    scrollViewsTo(current);
    // Focus goes to the middle pane when it was in the hidden right pane, or when nothing in the
    // active window has focus after the move.
    if (rightHadFocus || (scroll && QApplication::focusWidget() == nullptr && isActiveWindow())) {
      m_views[paneIndex(Pane::Middle)]->setFocus();
    }
  }
  m_placingPrices = false;
  updateOverlay();
}

bool WorksheetGrid::eventFilter(QObject* watched, QEvent* event) {
  // Views' resizes and moves re-place the overlay only while it shows; the event is never
  // consumed.
  if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) && m_overlay != nullptr &&
      m_overlay->isVisible()) {
    updateOverlay();
  }
  return QWidget::eventFilter(watched, event);
}

void WorksheetGrid::fitToContents() {
  // The price band's place is decided once the columns have their widths:
  // deciding after each column would move it back and forth mid-way.
  m_placingPrices = true;
  const auto columns = worksheetColumns();
  for (int pane = 0; pane < 3; ++pane) {
    WorksheetTreeView* view = m_views[pane];
    for (std::size_t index = 0; index < columns.size(); ++index) {
      const int section = WorksheetGroupModel::toGroupColumn(static_cast<int>(index));
      if (view->header()->isSectionHidden(section)) {
        continue;
      }
      view->resizeColumnToContents(section);
      // Each fitted column is kept at least at its minimum and never below 16: a minimum of 0 with
      // content needing 10 gives 16.
      const int minimum = std::max(columns[index].minimumWidth, 16);
      if (view->header()->sectionSize(section) < minimum) {
        view->header()->resizeSection(section, minimum);
      }
    }
  }
  m_placingPrices = false;
  // Pane widths, then the price band's place, are decided once, after all columns are sized.
  updatePaneWidths();
}

// Left and right panes get fixed widths: two frames plus every shown section, plus a vertical bar
// for the right one; sections 42 and 120 with frame 1 give 164 for the left.
void WorksheetGrid::updatePaneWidths() {
  for (const Pane pane : {Pane::Left, Pane::Right}) {
    WorksheetTreeView* view = m_views[paneIndex(pane)];
    if (view == nullptr) {
      continue;
    }
    int width = 2 * view->frameWidth();
    for (int section = 0; section < view->header()->count(); ++section) {
      if (!view->header()->isSectionHidden(section)) {
        width += view->header()->sectionSize(section);
      }
    }
    if (pane == Pane::Right) {
      width += view->verticalScrollBar()->sizeHint().width();
    }
    view->setFixedWidth(width);
  }
  updatePricesPlacement();
}

// Left pane columns, then middle, then right, each in definition order, leaving out hidden bands;
// this is the order moveToNextCell steps through.
std::vector<int> WorksheetGrid::visibleColumnsInOrder() const {
  std::vector<int> result;
  const auto columns = worksheetColumns();
  for (const Pane pane : {Pane::Left, Pane::Middle, Pane::Right}) {
    for (std::size_t index = 0; index < columns.size(); ++index) {
      if (columns[index].visible() && paneOfBand(columns[index].band) == pane &&
          !m_hiddenBands.contains(columns[index].band)) {
        result.push_back(static_cast<int>(index));
      }
    }
  }
  return result;
}

int WorksheetGrid::currentRecord() const {
  const QModelIndex current = m_selectionModel->currentIndex();
  // -1 for no current cell or a group row.
  if (!current.isValid() || m_groupModel->isGroup(current)) {
    return -1;
  }
  return current.data(WorksheetTableModel::RecordIndexRole).toInt();
}

int WorksheetGrid::currentColumn() const {
  const QModelIndex current = m_selectionModel->currentIndex();
  return current.isValid() ? WorksheetGroupModel::toSourceColumn(current.column()) : -1;
}

void WorksheetGrid::setCurrentCell(int recordIndex, int column) {
  const QModelIndex filtered = m_filterModel->mapFromSource(m_tableModel->index(recordIndex, 0));
  const QModelIndex target = m_groupModel->indexOfSourceRow(filtered.row(), WorksheetGroupModel::toGroupColumn(column));
  if (!target.isValid()) {
    return;
  }
  WorksheetTreeView* view = m_views[paneIndex(paneOfColumn(column))];
  // The whole row is selected, and focus goes to the pane showing the column.
  m_selectionModel->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  view->setFocus();
}

// Within a data row, steps to the next or previous column in visibleColumnsInOrder. At either end,
// on a group row, or from a column outside that order, it moves to the row below or above as the
// left pane shows it, so rows in collapsed groups are skipped, entering at the first or last
// column: with order 2, 5, 9, forward from 9 lands on column 2 of the next row.
void WorksheetGrid::moveToNextCell(bool forward) {
  const std::vector<int> order = visibleColumnsInOrder();
  const QModelIndex current = m_selectionModel->currentIndex();
  if (!current.isValid() || order.empty()) {
    return;
  }
  WorksheetTreeView* left = m_views[paneIndex(Pane::Left)];
  const bool group = m_groupModel->isGroup(current);
  const int column = WorksheetGroupModel::toSourceColumn(current.column());
  const auto position = std::find(order.begin(), order.end(), column);
  QModelIndex rowIndex = current.sibling(current.row(), 0);
  int nextColumn = -1;
  if (!group && position != order.end()) {
    const auto offset = position - order.begin() + (forward ? 1 : -1);
    if (offset >= 0 && offset < static_cast<std::ptrdiff_t>(order.size())) {
      nextColumn = order[static_cast<std::size_t>(offset)];
    }
  }
  if (nextColumn < 0) {
    rowIndex = forward ? left->indexBelow(rowIndex) : left->indexAbove(rowIndex);
    if (!rowIndex.isValid()) {
      // Past the first or last row the cell stays put.
      return;
    }
    nextColumn = forward ? order.front() : order.back();
  }
  const Pane pane = paneOfColumn(nextColumn);
  // On a group row a left-pane column becomes section 0, the spanned caption; other panes use the
  // column's own section.
  const QModelIndex target = rowIndex.sibling(rowIndex.row(), m_groupModel->isGroup(rowIndex)
                                                                  ? (pane == Pane::Left ? 0 : WorksheetGroupModel::toGroupColumn(nextColumn))
                                                                  : WorksheetGroupModel::toGroupColumn(nextColumn));
  m_selectionModel->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  WorksheetTreeView* view = m_views[paneIndex(pane)];
  view->setFocus();
}

void WorksheetGrid::currentIndexChanged(const QModelIndex& current, const QModelIndex& previous) {
  // A user's move to another row moves the table's record; moving onto a group row, or to no cell,
  // only posts the pending edit. Moves made by followTableRecord skip this.
  if (!m_followingTable) {
    const bool rowChanged = !previous.isValid() || current.parent() != previous.parent() || current.row() != previous.row();
    if (rowChanged) {
      if (current.isValid() && !m_groupModel->isGroup(current)) {
        m_tableModel->moveToRecord(current.data(WorksheetTableModel::RecordIndexRole).toInt());
      } else {
        m_tableModel->postPendingEdit();
      }
    }
  }
  if (current.isValid() && current.column() > 0) {
    // The last non-tree column is kept so followTableRecord can keep the cursor's column.
    m_lastColumn = current.column();
  }
  // A cell inside a collapsed group is not scrolled to.
  if (current.isValid() && !insideCollapsedGroup(current)) {
    scrollViewsTo(current);
  }
  const int previousColumn = previous.isValid() ? WorksheetGroupModel::toSourceColumn(previous.column()) : -1;
  const int currentColumnIndex = current.isValid() ? WorksheetGroupModel::toSourceColumn(current.column()) : -1;
  // Names go out only when the source column changes; the previous name is empty when there was no
  // previous cell.
  if (previousColumn != currentColumnIndex && current.isValid()) {
    emit focusedColumnChanged(columnName(previousColumn), columnName(currentColumnIndex));
  }
}

void WorksheetGrid::followTableRecord(int recordIndex) {
  if (recordIndex < 0) {
    return;
  }
  // Already on that record: nothing moves.
  const QModelIndex current = m_selectionModel->currentIndex();
  if (current.isValid() && !m_groupModel->isGroup(current) &&
      current.data(WorksheetTableModel::RecordIndexRole).toInt() == recordIndex) {
    return;
  }
  const QModelIndex filtered = m_filterModel->mapFromSource(m_tableModel->index(recordIndex, 0));
  // Column: the current data column, else the last remembered one, else the first visible column
  // in tab order.
  int column = current.isValid() && current.column() > 0 ? current.column() : m_lastColumn;
  if (column <= 0) {
    column = WorksheetGroupModel::toGroupColumn(visibleColumnsInOrder().front());
  }
  const QModelIndex target = m_groupModel->indexOfSourceRow(filtered.row(), column);
  if (!target.isValid()) {
    return;
  }
  // Raised so currentIndexChanged does not move the table back to the record it just reported.
  m_followingTable = true;
  m_selectionModel->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  m_followingTable = false;
}

// True when any ancestor group is collapsed, judged in the left pane.
bool WorksheetGrid::insideCollapsedGroup(const QModelIndex& index) const {
  const WorksheetTreeView* left = m_views[paneIndex(Pane::Left)];
  for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent()) {
    if (!left->isExpanded(parent)) {
      return true;
    }
  }
  return false;
}

void WorksheetGrid::scrollViewsTo(const QModelIndex& index) {
  // Scrolling one view moves the others through the shared scroll position;
  // only the view that shows the column scrolls sideways.
  const int column = WorksheetGroupModel::toSourceColumn(index.column());
  // The tree column has no source column and scrolls the left pane.
  const Pane pane = column < 0 ? Pane::Left : paneOfColumn(column);
  m_views[paneIndex(pane)]->scrollTo(index);
}

}  // namespace pricing
