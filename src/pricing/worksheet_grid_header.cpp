// Painting of the worksheet grid's column and band headers.
#include "pricing/worksheet_grid_header.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QScrollBar>

#include "pricing/worksheet_grid_columns.h"
#include "pricing/worksheet_grid_grouping.h"

namespace pricing {

namespace {

QColor toColor(Rgb colour) { return QColor(colour.red, colour.green, colour.blue); }

// Fills a header cell with a style and writes its caption centred.
void paintHeaderCell(QPainter* painter, const QRect& rect, const QPalette& palette, const QFont& baseFont,
                     GridStyle style, const QString& caption) {
  const StyleDefinition& definition = styleDefinition(style);
  painter->save();
  painter->fillRect(rect, definition.colour ? toColor(*definition.colour) : palette.color(QPalette::Button));
  painter->setPen(palette.color(QPalette::Mid));
  painter->drawLine(rect.topRight(), rect.bottomRight());
  painter->drawLine(rect.bottomLeft(), rect.bottomRight());
  QFont font = baseFont;
  if (!definition.fontFamily.empty()) {
    font.setFamily(QString::fromUtf8(definition.fontFamily.data(), static_cast<qsizetype>(definition.fontFamily.size())));
  }
  if (definition.fontPointSize > 0) {
    font.setPointSize(definition.fontPointSize);
  }
  font.setBold(definition.bold);
  painter->setFont(font);
  painter->setPen(definition.textColour ? toColor(*definition.textColour) : palette.color(QPalette::WindowText));
  painter->drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignCenter | Qt::TextSingleLine, caption);
  painter->restore();
}

}  // namespace

WorksheetHeaderView::WorksheetHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setSectionsMovable(false);
  setSectionsClickable(true);
  setHighlightSections(false);
  setDefaultAlignment(Qt::AlignCenter);
  setStretchLastSection(false);
}

void WorksheetHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  const int column = WorksheetGroupModel::toSourceColumn(logicalIndex);
  const auto columns = worksheetColumns();
  if (column < 0 || column >= static_cast<int>(columns.size())) {
    paintHeaderCell(painter, rect, palette(), font(), GridStyle::None, QString());
    return;
  }
  const QString caption = model() == nullptr ? QString() : model()->headerData(logicalIndex, orientation()).toString();
  paintHeaderCell(painter, rect, palette(), font(), columns[static_cast<std::size_t>(column)].headerStyle, caption);
}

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

QSize WorksheetBandHeader::sizeHint() const { return QSize(100, fontMetrics().height() + 6); }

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
    paintHeaderCell(&painter, area, palette(), font(), band.headerStyle,
                    QString::fromUtf8(band.caption.data(), static_cast<qsizetype>(band.caption.size())));
  }
}

}  // namespace pricing
