// Headers of the worksheet grid: the column header, each section painted with
// its column's header style (colour, font, text colour) and centred caption,
// the sort arrow of the sorted column and a funnel button at the right edge
// (filled while the column is filtered); and the band header above it, which
// paints the captions of the bands over the columns they hold, follows
// resizing and horizontal scrolling, and offers hiding the scrolling bands.
//
// A click on a caption emits QHeaderView::sectionClicked (sorting); a click
// on the funnel emits filterButtonClicked instead.
#pragma once

#include <QHeaderView>
#include <QWidget>
#include <vector>

namespace pricing {

class WorksheetFilterModel;

class WorksheetHeaderView : public QHeaderView {
  Q_OBJECT

 public:
  explicit WorksheetHeaderView(QWidget* parent = nullptr);

  // The filters whose columns show a filled funnel.
  void setFilterModel(const WorksheetFilterModel* filterModel);
  // The sorted section and its order; -1: none shows an arrow.
  void setSortState(int logicalIndex, Qt::SortOrder order);
  int sortSection() const { return m_sortSection; }
  Qt::SortOrder sortOrder() const { return m_sortOrder; }
  // The funnel button of a section, in the header's coordinates; empty for
  // sections without a filter (the tree column).
  QRect filterButtonRect(int logicalIndex) const;

 signals:
  void filterButtonClicked(int logicalIndex);

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  QSize sectionSizeFromContents(int logicalIndex) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  int filterButtonAt(const QPoint& position) const;

  const WorksheetFilterModel* m_filterModel = nullptr;
  int m_sortSection = -1;
  Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
  int m_pressedFilterButton = -1;
};

class WorksheetBandHeader : public QWidget {
  Q_OBJECT

 public:
  // Shows the bands whose indexes are given, over the columns of header.
  // The tree column (section 0) counts as part of the first band when shown.
  WorksheetBandHeader(QHeaderView* header, std::vector<int> bandIndexes, QWidget* parent = nullptr);

  void setBandIndexes(std::vector<int> bandIndexes);
  QSize sizeHint() const override;
  // Left and right edge (in this widget) of a band; empty when none of its columns shows.
  QRect bandRect(int bandIndex) const;

 signals:
  // A right click asks for the menu of bands to show or hide (global position).
  void bandMenuRequested(const QPoint& globalPosition);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QHeaderView* m_header;
  std::vector<int> m_bandIndexes;
};

}  // namespace pricing
