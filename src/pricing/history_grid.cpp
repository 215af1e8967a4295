// The history grid: a tree view over the two-level model, behind a filter of
// the application rows, painted as the history tab paints its cells.
#include "pricing/history_grid.h"

#include <algorithm>

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

#include "pricing/history_grid_model.h"
#include "pricing/history_grid_painting.h"
#include "pricing/worksheet_grid.h"

namespace pricing {

// Applications whose shown texts contain the filter (letter case ignored);
// product rows follow their application.
class HistoryFilterModel : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

  // The filter text is trimmed, so an all-blank filter counts as empty. invalidateFilter re-runs
  // filterAcceptsRow over the rows.
  void setText(const QString& text) {
    m_text = text.trimmed();
    invalidateFilter();
  }

 protected:
  // Product rows (those with a valid parent) always pass, so an accepted application shows all its
  // products. An empty filter accepts everything. Column 0, the tick, is never searched. For
  // example, "805" accepts an application if any of columns 1 onward contains "805", in any letter
  // case.
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override {
    if (sourceParent.isValid() || m_text.isEmpty()) return true;
    for (int column = 1; column < kHistoryColumnCount; ++column) {
      const QString text = sourceModel()->index(sourceRow, column).data().toString();
      if (text.contains(m_text, Qt::CaseInsensitive)) return true;
    }
    return false;
  }

 private:
  QString m_text;
};

namespace {

QColor toColor(const Rgb& colour) { return QColor(colour.red, colour.green, colour.blue); }

// Only column 0 of top-level rows is a tick cell. Column 0 of a product row is painted as text.
bool isTickCell(const QModelIndex& index) {
  return index.column() == 0 && !index.parent().isValid();
}

class HistoryCellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The colours depend on the tick cell, on odd rows and on selection. Rows are counted within
  // their parent in the filtered view. State_Selected is cleared so the style does not paint its
  // own highlight over those colours.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    const HistoryCellColours colours = historyCellColours(isTickCell(index), index.row() % 2 == 1, selected);
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    cell.state &= ~QStyle::State_Selected;
    if (!colours.defaultBackground) painter->fillRect(option.rect, toColor(colours.background));
    if (!colours.windowText) cell.palette.setColor(QPalette::Text, toColor(colours.text));
    if (index.data(HistoryGridModel::CaptionRole).toBool()) cell.font.setBold(true);
    // The indicator size comes from the style's check rectangle, placed at the cell's centre. Its
    // state comes only from CheckStateRole, and no text is drawn in the tick cell.
    if (isTickCell(index)) {
      // The check box centred in its cell.
      QStyleOptionViewItem check(cell);
      const QWidget* widget = option.widget;
      QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
      const QRect indicator = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &check, widget);
      check.rect = QRect(option.rect.center() - QPoint(indicator.width() / 2, indicator.height() / 2),
                         indicator.size());
      check.state &= ~(QStyle::State_On | QStyle::State_Off);
      check.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
      style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, widget);
      return;
    }
    // The background was already filled above, or left to the view, so the style must not fill it
    // again.
    cell.backgroundBrush = Qt::NoBrush;
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
  }

  // A click anywhere in the tick cell, or Space on it, toggles the tick.
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
    // Only a left-button release inside the cell, or Space, toggles the tick. A double-click on
    // the tick cell is consumed without toggling, and any other event goes back to the view. The
    // result is whether setData accepted the new state.
    if (!isTickCell(index)) return false;
    const bool click = event->type() == QEvent::MouseButtonRelease &&
                       static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
                       option.rect.contains(static_cast<QMouseEvent*>(event)->position().toPoint());
    const bool space = event->type() == QEvent::KeyPress &&
                       static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
    if (!click && !space) return event->type() == QEvent::MouseButtonDblClick;
    const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    return model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
  }
};

// "< Não há dados >" over an empty list.
class HistoryTreeView : public QTreeView {
 public:
  using QTreeView::QTreeView;

 protected:
  // The placeholder is drawn after normal painting whenever the view's model has no top-level
  // rows, including when the filter hides every application. It sits 8 px below the top, centred.
  void paintEvent(QPaintEvent* event) override {
    QTreeView::paintEvent(event);
    if (model() != nullptr && model()->rowCount() > 0) return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(viewport()->rect().adjusted(0, 8, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                     QString::fromUtf8(kTextoSemDados));
  }
};

}  // namespace

// The data path is source model → filter proxy → view. The delegate is parented to the view it
// paints.
HistoryGrid::HistoryGrid(dataaccess::DataSet& headers, dataaccess::DataSet& products, QWidget* parent)
    : QWidget(parent),
      m_model(new HistoryGridModel(headers, products, this)),
      m_proxy(new HistoryFilterModel(this)),
      m_view(new HistoryTreeView(this)),
      m_filter(new QLineEdit(this)) {
  setObjectName("grdHistorico");
  m_proxy->setSourceModel(m_model);
  m_view->setObjectName("viewHistorico");
  m_view->setModel(m_proxy);
  m_view->setItemDelegate(new HistoryCellDelegate(m_view));
  m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_view->setSelectionMode(QAbstractItemView::SingleSelection);
  m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_view->setUniformRowHeights(true);
  m_view->header()->setSectionsMovable(false);
  m_view->header()->setDefaultAlignment(Qt::AlignCenter);
  // Each column at least as wide as its captions: the header's and the
  // product level's bold caption row ("Preço Calculado" whole).
  QFont bold = m_view->font();
  bold.setBold(true);
  const QFontMetrics boldMetrics(bold);
  const QFontMetrics headerMetrics(m_view->header()->font());
  // Padding is twice the focus-frame margin plus 12 px. Each column takes the larger of the
  // model's width and the widest caption plus that padding. For example, a 90 px caption with a 2
  // px margin needs 106 px.
  const int padding = 2 * m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 12;
  for (int column = 0; column < kHistoryColumnCount; ++column) {
    const int captions = std::max(headerMetrics.horizontalAdvance(HistoryGridModel::headerCaption(column)),
                                  boldMetrics.horizontalAdvance(HistoryGridModel::productCaption(column)));
    m_view->setColumnWidth(column, std::max(HistoryGridModel::columnWidth(column), captions + padding));
  }
  // The tree's expander shares the first column with the tick.
  m_view->setColumnWidth(0, HistoryGridModel::columnWidth(0) + m_view->indentation());
  m_filter->setObjectName("edtFiltroHistorico");
  m_filter->setPlaceholderText(QString::fromUtf8("Filtrar atualizações"));
  m_filter->setClearButtonEnabled(true);
  // Every keystroke refilters the applications.
  connect(m_filter, &QLineEdit::textChanged, this, [this](const QString& text) { m_proxy->setText(text); });

  auto* filterRow = new QHBoxLayout;
  auto* filterLabel = new QLabel(QString::fromUtf8("&Filtro"), this);
  filterLabel->setBuddy(m_filter);
  filterRow->addWidget(filterLabel);
  filterRow->addWidget(m_filter, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(filterRow);
  layout->addWidget(m_view, 1);
}

HistoryGrid::~HistoryGrid() = default;

// Returns source-model row numbers of the visible applications, in view order. For example, if the
// filter leaves rows mapping to source rows 2 and 5, the result is {2, 5}.
std::vector<int> HistoryGrid::filteredRecords() const {
  std::vector<int> records;
  const int rows = m_proxy->rowCount();
  records.reserve(static_cast<std::size_t>(rows));
  for (int row = 0; row < rows; ++row) records.push_back(m_proxy->mapToSource(m_proxy->index(row, 0)).row());
  return records;
}

void HistoryGrid::expandAll() { m_view->expandAll(); }

void HistoryGrid::collapseAll() { m_view->collapseAll(); }

// The search runs through the filtered model, so an application hidden by the filter is never
// found and false results. The first product row whose item matches any of items gets expanded,
// selected in column 1, scrolled to and focused. Rows without an item value are skipped.
bool HistoryGrid::focusProduct(int headerRecord, const std::vector<double>& items) {
  const QAbstractItemModel* model = m_view->model();
  for (int row = 0; row < model->rowCount(); ++row) {
    const QModelIndex header = model->index(row, 0);
    if (header.data(HistoryGridModel::HeaderRecordRole).toInt() != headerRecord) continue;
    for (int child = 0; child < model->rowCount(header); ++child) {
      const QModelIndex product = model->index(child, 0, header);
      const QVariant item = product.data(HistoryGridModel::ProductItemRole);
      if (!item.isValid() || std::find(items.begin(), items.end(), item.toDouble()) == items.end()) continue;
      m_view->expand(header);
      const QModelIndex target = model->index(child, 1, header);
      m_view->setCurrentIndex(target);
      m_view->scrollTo(target);
      m_view->setFocus();
      return true;
    }
  }
  return false;
}

}  // namespace pricing
