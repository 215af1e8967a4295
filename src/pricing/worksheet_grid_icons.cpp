// Theme look-up and drawn pictures of the bottom bar's buttons. Each picture
// is drawn on a 16-unit grid and scaled, so it stays sharp at every size.
#include "pricing/worksheet_grid_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace pricing {

namespace {

// Gives the icon theme name that barIcon looks up for each kind; the final return is reached only
// for a value outside the enumerators.
const char* themeName(BarIcon kind) {
  switch (kind) {
    case BarIcon::SelectAll:
      return "edit-select-all";
    case BarIcon::SelectNone:
      return "edit-select-none";
    case BarIcon::InvertSelection:
      return "edit-select-invert";
    case BarIcon::Expand:
      return "list-add";
    case BarIcon::Collapse:
      return "list-remove";
    case BarIcon::ExportToExcel:
      return "x-office-spreadsheet";
  }
  return "";
}

const QColor ink(60, 60, 60);
const QColor tick(20, 130, 40);

// Draws a rounded box on the 16-unit grid. The tick's points are fractions of the box, so it fits
// any box size: for the box (4.5, 1.5, 10, 10) the tick starts at (4.5 + 10·0.2, 1.5 + 10·0.55) =
// (6.5, 7.0).
void drawBox(QPainter& painter, const QRectF& box, bool ticked) {
  painter.setPen(QPen(ink, 1.2));
  painter.setBrush(Qt::white);
  painter.drawRoundedRect(box, 1.5, 1.5);
  if (ticked) {
    QPainterPath mark;
    mark.moveTo(box.left() + box.width() * 0.2, box.top() + box.height() * 0.55);
    mark.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.78);
    mark.lineTo(box.left() + box.width() * 0.82, box.top() + box.height() * 0.22);
    painter.setPen(QPen(tick, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(mark);
  }
}

// A small tree: a parent line with its sign, two child lines under it.
void drawTree(QPainter& painter, bool expand) {
  painter.setPen(QPen(ink, 1.0));
  painter.setBrush(Qt::white);
  painter.drawRect(QRectF(1.5, 1.5, 7, 7));
  painter.drawLine(QPointF(3.5, 5), QPointF(6.5, 5));
  // The vertical bar turns the minus into a plus. Expand shows the plus, the dotted branch and two
  // child lines; Collapse shows the minus and the parent line alone.
  if (expand) {
    painter.drawLine(QPointF(5, 3.5), QPointF(5, 6.5));
  }
  painter.setPen(QPen(QColor(0, 90, 190), 1.6));
  painter.drawLine(QPointF(10.5, 5), QPointF(15, 5));
  if (expand) {
    painter.setPen(QPen(ink, 0.8, Qt::DotLine));
    painter.drawLine(QPointF(5, 9), QPointF(5, 13));
    painter.drawLine(QPointF(5, 13), QPointF(8, 13));
    painter.setPen(QPen(QColor(0, 90, 190), 1.6));
    painter.drawLine(QPointF(9, 10), QPointF(15, 10));
    painter.drawLine(QPointF(9, 13.5), QPointF(15, 13.5));
  }
}

// A sheet with three row lines and one column line, partly covered on its left by a green badge
// that carries a white cross.
void drawSpreadsheet(QPainter& painter) {
  painter.setPen(QPen(QColor(16, 110, 60), 1.0));
  painter.setBrush(Qt::white);
  painter.drawRect(QRectF(3.5, 1.5, 11, 13));
  painter.setPen(QPen(QColor(120, 170, 140), 0.8));
  for (const double y : {5.0, 8.0, 11.0}) {
    painter.drawLine(QPointF(3.5, y), QPointF(14.5, y));
  }
  painter.drawLine(QPointF(9, 1.5), QPointF(9, 14.5));
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(16, 120, 64));
  painter.drawRoundedRect(QRectF(0.5, 4.5, 8, 8), 1, 1);
  painter.setPen(QPen(Qt::white, 1.4, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(2.5, 6.5), QPointF(6.5, 10.5));
  painter.drawLine(QPointF(6.5, 6.5), QPointF(2.5, 10.5));
}

void draw(QPainter& painter, BarIcon kind) {
  switch (kind) {
    case BarIcon::SelectAll:
      // Two equal boxes offset by 3 units on each axis, so the back one shows above and to the
      // right of the front one.
      drawBox(painter, QRectF(4.5, 1.5, 10, 10), true);
      drawBox(painter, QRectF(1.5, 4.5, 10, 10), true);
      break;
    case BarIcon::SelectNone:
      drawBox(painter, QRectF(4.5, 1.5, 10, 10), false);
      drawBox(painter, QRectF(1.5, 4.5, 10, 10), false);
      break;
    case BarIcon::InvertSelection: {
      drawBox(painter, QRectF(1.5, 1.5, 8, 8), true);
      drawBox(painter, QRectF(7.5, 7.5, 8, 8), false);
      painter.setPen(QPen(QColor(0, 90, 190), 1.2, Qt::SolidLine, Qt::RoundCap));
      painter.setBrush(Qt::NoBrush);
      // drawArc takes angles in sixteenths of a degree, so 0 to 180·16 is the upper half of the
      // circle around (12, 3.5) with radius 3. It runs counter-clockwise from its right end at
      // (15, 3.5), where the two short lines form the arrow head.
      painter.drawArc(QRectF(9, 0.5, 6, 6), 0 * 16, 180 * 16);
      painter.drawLine(QPointF(15, 3.5), QPointF(13.8, 2.0));
      painter.drawLine(QPointF(15, 3.5), QPointF(16, 2.0));
      break;
    }
    case BarIcon::Expand:
      drawTree(painter, true);
      break;
    case BarIcon::Collapse:
      drawTree(painter, false);
      break;
    case BarIcon::ExportToExcel:
      drawSpreadsheet(painter);
      break;
  }
}

}  // namespace

// Paints the picture at 16, 24, 32 and 48 pixels into one icon, so Qt can pick the nearest size
// instead of scaling a single bitmap. The scale maps the 16-unit grid onto each pixmap, e.g. 24 /
// 16.0 = 1.5.
QIcon drawnBarIcon(BarIcon kind) {
  QIcon icon;
  for (const int size : {16, 24, 32, 48}) {
    QPixmap pixmap(size, size);
    // A new QPixmap has undefined contents, so the fill gives the picture a transparent
    // background.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 16.0, size / 16.0);
    draw(painter, kind);
    // Ends the painter before the pixmap is handed to the icon, while it is still the painter's
    // device.
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

// QIcon::fromTheme returns the drawn icon when the current theme has no icon of that name. The
// drawn icon is built on every call, even when the theme supplies one.
QIcon barIcon(BarIcon kind) { return QIcon::fromTheme(QString::fromLatin1(themeName(kind)), drawnBarIcon(kind)); }

}  // namespace pricing
