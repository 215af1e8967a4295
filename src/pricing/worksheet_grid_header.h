// Headers of the worksheet grid: the column header, each section painted with
// its column's header style (colour, font, text colour) and centred caption,
// and the band header above it, which paints the captions of the bands over
// the columns they hold and follows resizing and horizontal scrolling.
#pragma once

#include <QHeaderView>
#include <QWidget>
#include <vector>

namespace pricing {

class WorksheetHeaderView : public QHeaderView {
  Q_OBJECT

 public:
  explicit WorksheetHeaderView(QWidget* parent = nullptr);

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};

class WorksheetBandHeader : public QWidget {
  Q_OBJECT

 public:
  // Shows the bands whose indexes are given, over the columns of header.
  // The tree column (section 0) counts as part of the first band when shown.
  WorksheetBandHeader(QHeaderView* header, std::vector<int> bandIndexes, QWidget* parent = nullptr);

  QSize sizeHint() const override;
  // Left and right edge (in this widget) of a band; empty when none of its columns shows.
  QRect bandRect(int bandIndex) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QHeaderView* m_header;
  std::vector<int> m_bandIndexes;
};

}  // namespace pricing
