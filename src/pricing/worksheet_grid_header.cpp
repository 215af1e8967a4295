// Painting of the worksheet grid's column and band headers.
#include "pricing/worksheet_grid_header.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyle>
#include <utility>

#include "pricing/worksheet_grid_columns.h"
#include "pricing/worksheet_grid_filter.h"
#include "pricing/worksheet_grid_grouping.h"

namespace pricing {

namespace {

QColor toColor(Rgb colour) { return QColor(colour.red, colour.green, colour.blue); }

constexpr int filterButtonSize = 11;
constexpr int filterButtonMargin = 5;  // from the section's right edge, clear of the resize grip
constexpr int sortArrowWidth = 9;
// Room the funnel and the arrow take from a section's caption.
constexpr int headerButtonsWidth = filterButtonSize + filterButtonMargin + sortArrowWidth + 3;

// The family and point size change only when the style sets them (an empty family or a size of 0
// or less keeps the base font's), while bold always follows the style.
QFont styleFont(const QFont& baseFont, const StyleDefinition& definition) {
  QFont font = baseFont;
  if (!definition.fontFamily.empty()) {
    font.setFamily(QString::fromUtf8(definition.fontFamily.data(), static_cast<qsizetype>(definition.fontFamily.size())));
  }
  if (definition.fontPointSize > 0) {
    font.setPointSize(definition.fontPointSize);
  }
  font.setBold(definition.bold);
  return font;
}

// Fills a header cell with a style and writes its caption centred in textRect.
void paintHeaderCell(QPainter* painter, const QRect& rect, const QRect& textRect, const QPalette& palette,
                     const QFont& baseFont, GridStyle style, const QString& caption) {
  const StyleDefinition& definition = styleDefinition(style);
  painter->save();
  // Without a style colour the palette's button colour fills the cell; the lines on its right and
  // bottom edges separate neighbouring cells.
  painter->fillRect(rect, definition.colour ? toColor(*definition.colour) : palette.color(QPalette::Button));
  painter->setPen(palette.color(QPalette::Mid));
  painter->drawLine(rect.topRight(), rect.bottomRight());
  painter->drawLine(rect.bottomLeft(), rect.bottomRight());
  painter->setFont(styleFont(baseFont, definition));
  painter->setPen(definition.textColour ? toColor(*definition.textColour) : palette.color(QPalette::WindowText));
  painter->drawText(textRect.adjusted(2, 0, -2, 0), Qt::AlignCenter | Qt::TextSingleLine, caption);
  painter->restore();
}

// Draws a trapezoid narrowing to a 3-pixel stem at half height with a slanted bottom; a filtered
// column gets a solid blue fill, others a translucent white one with the given outline.
void paintFunnel(QPainter* painter, const QRect& button, bool filtered, const QColor& outline) {
  const QRectF box(button);
  QPainterPath funnel;
  funnel.moveTo(box.left(), box.top());
  funnel.lineTo(box.right(), box.top());
  funnel.lineTo(box.center().x() + 1.5, box.top() + box.height() * 0.5);
  funnel.lineTo(box.center().x() + 1.5, box.bottom());
  funnel.lineTo(box.center().x() - 1.5, box.bottom() - 1.5);
  funnel.lineTo(box.center().x() - 1.5, box.top() + box.height() * 0.5);
  funnel.closeSubpath();
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(QPen(filtered ? QColor(0, 70, 170) : outline, 1));
  painter->setBrush(filtered ? QColor(30, 110, 230) : QColor(255, 255, 255, 170));
  painter->drawPath(funnel);
  painter->restore();
}

// A 7-pixel-wide triangle centred in area, pointing up for ascending and down for descending.
void paintSortArrow(QPainter* painter, const QRect& area, Qt::SortOrder order, const QColor& colour) {
  const QPointF centre = QRectF(area).center();
  QPolygonF arrow;
  if (order == Qt::AscendingOrder) {
    arrow << QPointF(centre.x() - 3.5, centre.y() + 2) << QPointF(centre.x() + 3.5, centre.y() + 2)
          << QPointF(centre.x(), centre.y() - 2.5);
  } else {
    arrow << QPointF(centre.x() - 3.5, centre.y() - 2) << QPointF(centre.x() + 3.5, centre.y() - 2)
          << QPointF(centre.x(), centre.y() + 2.5);
  }
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);
  painter->setBrush(colour);
  painter->drawPolygon(arrow);
  painter->restore();
}

// The button is 11 by 11, its right edge 5 pixels inside the section's, vertically centred: a
// section at x 100..199 with height 24 gives QRect(184, 6, 11, 11).
QRect buttonInSection(const QRect& section) {
  return QRect(section.right() - filterButtonMargin - filterButtonSize + 1,
               section.top() + (section.height() - filterButtonSize) / 2, filterButtonSize, filterButtonSize);
}

}  // namespace

WorksheetHeaderView::WorksheetHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setSectionsMovable(false);
  setSectionsClickable(true);
  setHighlightSections(false);
  setDefaultAlignment(Qt::AlignCenter);
  setStretchLastSection(false);
}

void WorksheetHeaderView::setFilterModel(const WorksheetFilterModel* filterModel) {
  m_filterModel = filterModel;
  if (filterModel != nullptr) {
    // The header repaints whenever the filter changes, so funnels turn filled or empty with it.
    connect(filterModel, &WorksheetFilterModel::filterChanged, viewport(), qOverload<>(&QWidget::update));
  }
}

void WorksheetHeaderView::setSortState(int logicalIndex, Qt::SortOrder order) {
  m_sortSection = logicalIndex;
  m_sortOrder = order;
  viewport()->update();
}

QRect WorksheetHeaderView::filterButtonRect(int logicalIndex) const {
  // The tree column (logical section 0) and hidden sections have no funnel and give an empty
  // rectangle.
  if (WorksheetGroupModel::toSourceColumn(logicalIndex) < 0 || isSectionHidden(logicalIndex)) {
    return {};
  }
  return buttonInSection(QRect(sectionViewportPosition(logicalIndex), 0, sectionSize(logicalIndex), height()));
}

int WorksheetHeaderView::filterButtonAt(const QPoint& position) const {
  const int section = logicalIndexAt(position);
  return section >= 0 && filterButtonRect(section).contains(position) ? section : -1;
}

// A left press on a funnel is taken here and remembered instead of going to QHeaderView, so it
// does not start sorting; the release decides whether it was a click.
void WorksheetHeaderView::mousePressEvent(QMouseEvent* event) {
  const int section = event->button() == Qt::LeftButton ? filterButtonAt(event->position().toPoint()) : -1;
  if (section < 0) {
    QHeaderView::mousePressEvent(event);
    return;
  }
  m_pressedFilterButton = section;
  event->accept();
}

void WorksheetHeaderView::mouseDoubleClickEvent(QMouseEvent* event) {
  // A quick second click on a caption is one more sorting step; on the edge
  // between sections it stays the header's own (fitting the width).
  const QPoint position = event->position().toPoint();
  const int section = logicalIndexAt(position);
  // The grip margin on each side is excluded, so a double click near an edge still reaches the
  // header's own handling.
  const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
  const int left = section < 0 ? 0 : sectionViewportPosition(section);
  const bool onCaption = section >= 0 && event->button() == Qt::LeftButton && position.x() > left + grip &&
                         position.x() < left + sectionSize(section) - grip;
  if (onCaption) {
    mousePressEvent(event);
    return;
  }
  QHeaderView::mouseDoubleClickEvent(event);
}

// The click is emitted only when the release falls on the same funnel that was pressed, so
// dragging off cancels it; std::exchange clears the pressed state either way.
void WorksheetHeaderView::mouseReleaseEvent(QMouseEvent* event) {
  if (m_pressedFilterButton < 0) {
    QHeaderView::mouseReleaseEvent(event);
    return;
  }
  const int pressed = std::exchange(m_pressedFilterButton, -1);
  event->accept();
  if (filterButtonAt(event->position().toPoint()) == pressed) {
    emit filterButtonClicked(pressed);
  }
}

// Width is the larger of the header's own width and the caption width plus 8, then plus 28 for the
// buttons: base 60 and caption 70 give 78 + 28 = 106.
QSize WorksheetHeaderView::sectionSizeFromContents(int logicalIndex) const {
  QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
  const int column = WorksheetGroupModel::toSourceColumn(logicalIndex);
  const auto columns = worksheetColumns();
  if (column < 0 || column >= static_cast<int>(columns.size()) || model() == nullptr) {
    return size;
  }
  // Measured in the column's own header font (bold for some), with room for
  // the buttons on both sides so that the centred caption stays clear of them.
  const QString caption = model()->headerData(logicalIndex, orientation()).toString();
  const QFont font = styleFont(this->font(), styleDefinition(columns[static_cast<std::size_t>(column)].headerStyle));
  const int captionWidth = QFontMetrics(font).horizontalAdvance(caption) + 8;
  size.setWidth(std::max(size.width(), captionWidth) + headerButtonsWidth);
  return size;
}

void WorksheetHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  const int column = WorksheetGroupModel::toSourceColumn(logicalIndex);
  const auto columns = worksheetColumns();
  if (column < 0 || column >= static_cast<int>(columns.size())) {
    paintHeaderCell(painter, rect, rect, palette(), font(), GridStyle::None, QString());
    return;
  }
  const QString caption = model() == nullptr ? QString() : model()->headerData(logicalIndex, orientation()).toString();
  const GridStyle style = columns[static_cast<std::size_t>(column)].headerStyle;
  const QRect button = buttonInSection(rect);
  const bool sorted = m_sortSection == logicalIndex;
  // The caption stays centred on the section while it fits beside the buttons.
  const int reserved = rect.right() - button.left() + 1 + (sorted ? sortArrowWidth : 0);
  QRect textRect = rect.adjusted(reserved, 0, -reserved, 0);
  const int captionWidth = QFontMetrics(styleFont(font(), styleDefinition(style))).horizontalAdvance(caption) + 4;
  // When the caption does not fit between the symmetric margins, the text rectangle reaches the
  // left edge, giving up the centring but still keeping clear of the buttons.
  if (captionWidth > textRect.width()) {
    textRect = rect.adjusted(0, 0, -reserved, 0);
  }
  paintHeaderCell(painter, rect, textRect, palette(), font(), style, caption);
  const StyleDefinition& definition = styleDefinition(style);
  const QColor ink = definition.textColour ? toColor(*definition.textColour) : palette().color(QPalette::WindowText);
  if (sorted) {
    // The arrow sits in a strip just left of the funnel, in the caption's colour.
    paintSortArrow(painter, QRect(button.left() - sortArrowWidth, rect.top(), sortArrowWidth, rect.height()),
                   m_sortOrder, ink);
  }
  // A column counts as filtered when it has an entry in the filter model's column filters.
  const bool filtered = m_filterModel != nullptr && m_filterModel->columnFilters().count(column) > 0;
  paintFunnel(painter, button, filtered, palette().color(QPalette::Dark));
}

// Band extents come from the header's section positions, so the band row repaints on resizes,
// geometry and count changes and horizontal scrolling of the view the header belongs to.
WorksheetBandHeader::WorksheetBandHeader(QHeaderView* header, std::vector<int> bandIndexes, QWidget* parent)
    : QWidget(parent), m_header(header), m_bandIndexes(std::move(bandIndexes)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(header, &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
  connect(header, &QHeaderView::geometriesChanged, this, qOverload<>(&QWidget::update));
  connect(header, &QHeaderView::sectionCountChanged, this, qOverload<>(&QWidget::update));
  if (auto* view = qobject_cast<QAbstractItemView*>(header->parentWidget())) {
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
  }
}

void WorksheetBandHeader::setBandIndexes(std::vector<int> bandIndexes) {
  m_bandIndexes = std::move(bandIndexes);
  update();
}

// Height is one text line plus 6 pixels; the width is nominal since the widget expands
// horizontally.
QSize WorksheetBandHeader::sizeHint() const { return QSize(100, fontMetrics().height() + 6); }

// Unites the visible sections of a band into one rectangle; the tree column (logical section 0)
// counts as part of the first band listed, and hidden sections are skipped.
QRect WorksheetBandHeader::bandRect(int bandIndex) const {
  const auto columns = worksheetColumns();
  int left = 0;
  int right = -1;
  bool found = false;
  const bool firstBand = !m_bandIndexes.empty() && m_bandIndexes.front() == bandIndex;
  for (int section = 0; section < m_header->count(); ++section) {
    if (m_header->isSectionHidden(section)) {
      continue;
    }
    const int column = WorksheetGroupModel::toSourceColumn(section);
    const bool inBand = column < 0 ? firstBand : columns[static_cast<std::size_t>(column)].band == bandIndex;
    if (!inBand) {
      continue;
    }
    const int sectionLeft = m_header->sectionViewportPosition(section);
    const int sectionRight = sectionLeft + m_header->sectionSize(section);
    left = found ? std::min(left, sectionLeft) : sectionLeft;
    right = found ? std::max(right, sectionRight) : sectionRight;
    found = true;
  }
  if (!found) {
    return {};
  }
  // Section positions are in the header's coordinates; mapping both widgets to the window gives
  // the horizontal shift between them, so bands line up with their columns even when the header
  // starts further right than this widget.
  const int offset = m_header->mapTo(this->window(), QPoint(0, 0)).x() - mapTo(this->window(), QPoint(0, 0)).x();
  return QRect(left + offset, 0, right - left, height());
}

void WorksheetBandHeader::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Button));
  const auto bands = worksheetBands();
  for (const int bandIndex : m_bandIndexes) {
    const QRect area = bandRect(bandIndex);
    if (area.isEmpty()) {
      continue;
    }
    const BandDefinition& band = bands[static_cast<std::size_t>(bandIndex)];
    // The caption stays on the part of a band that shows, so a band scrolled
    // half out of sight still reads whole; where that part is too narrow, it
    // starts at its left edge, so that at least its beginning reads.
    const QString caption = QString::fromUtf8(band.caption.data(), static_cast<qsizetype>(band.caption.size()));
    // The caption is centred on the visible part of the band; when that part is narrower than the
    // caption, the rectangle keeps its left edge and widens to the caption.
    QRect textRect = area.intersected(rect());
    const int captionWidth =
        QFontMetrics(styleFont(font(), styleDefinition(band.headerStyle))).horizontalAdvance(caption) + 6;
    if (captionWidth > textRect.width()) {
      textRect.setWidth(captionWidth);
    }
    paintHeaderCell(&painter, area, textRect, palette(), font(), band.headerStyle, caption);
  }
}

void WorksheetBandHeader::contextMenuEvent(QContextMenuEvent* event) {
  // The global position lets the receiver open a band menu there; accepting the event stops it
  // from reaching the parent.
  emit bandMenuRequested(event->globalPos());
  event->accept();
}

}  // namespace pricing
