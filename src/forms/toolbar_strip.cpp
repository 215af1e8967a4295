// Building blocks of the toolbar strip.
#include "forms/toolbar_strip.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace forms {
namespace {

// The 5-pixel top strip and the 3-pixel bevel are fixed, so the row gets the rest of the 37
// pixels, about 29.
constexpr int kStripHeight = 37;
constexpr int kTopStripHeight = 5;
constexpr int kBevelHeight = 3;
// The 26-pixel buttons fit within that row.
constexpr int kButtonWidth = 65;
constexpr int kButtonHeight = 26;
constexpr int kGlyphSize = 10;

// Without setAutoFillBackground, a plain widget does not paint its palette's Window color.
void paintWhite(QWidget* widget) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, Qt::white);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

}  // namespace

// Stacks a top strip, a row holding the tool bar, and a sunken line in a column. All parts are Qt
// children of the panel, which is a child of parent. The returned pointers let callers add buttons
// or widgets to the right of the tool bar.
ToolBarStrip createToolBarStrip(QWidget* parent, const QString& toolBarName) {
  ToolBarStrip strip;
  strip.panel = new QFrame(parent);
  strip.panel->setObjectName(QStringLiteral("Panel_ToolBar"));
  strip.panel->setFrameShape(QFrame::NoFrame);
  strip.panel->setFixedHeight(kStripHeight);
  paintWhite(strip.panel);

  auto* column = new QVBoxLayout(strip.panel);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  strip.topStrip = new QFrame(strip.panel);
  strip.topStrip->setObjectName(QStringLiteral("Panel_TopToolBar"));
  strip.topStrip->setFixedHeight(kTopStripHeight);
  paintWhite(strip.topStrip);
  column->addWidget(strip.topStrip);

  strip.row = new QHBoxLayout;
  strip.row->setContentsMargins(0, 0, 0, 0);
  strip.row->setSpacing(0);
  // Stretch 1 gives the row all the height left over by the fixed strip and bevel.
  column->addLayout(strip.row, 1);

  strip.toolBar = new QWidget(strip.panel);
  strip.toolBar->setObjectName(toolBarName);
  paintWhite(strip.toolBar);
  strip.toolBarLayout = new QHBoxLayout(strip.toolBar);
  strip.toolBarLayout->setContentsMargins(0, 0, 0, 0);
  strip.toolBarLayout->setSpacing(0);
  // The trailing stretch keeps the buttons packed at the left; addToolBarItem inserts before it.
  strip.toolBarLayout->addStretch(1);
  strip.row->addWidget(strip.toolBar, 1);

  strip.bevel = new QFrame(strip.panel);
  strip.bevel->setObjectName(QStringLiteral("Bevel_Panel"));
  strip.bevel->setFrameShape(QFrame::HLine);
  strip.bevel->setFrameShadow(QFrame::Sunken);
  strip.bevel->setFixedHeight(kBevelHeight);
  column->addWidget(strip.bevel);
  return strip;
}

void addToolBarItem(const ToolBarStrip& strip, QWidget* item) {
  // count() - 1 is the stretch's position, so items appear left to right in the order added. This
  // relies on the stretch added by createToolBarStrip.
  strip.toolBarLayout->insertWidget(strip.toolBarLayout->count() - 1, item);
}

QToolButton* createSpeedButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint,
                               QStyle::StandardPixmap glyph) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(caption);
  button->setToolTip(hint);
  button->setAutoRaise(true);
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  button->setIcon(button->style()->standardIcon(glyph));
  button->setIconSize(QSize(kGlyphSize, kGlyphSize));
  button->setFixedSize(kButtonWidth, kButtonHeight);
  // NoFocus keeps a click from pulling the focus out of the widget being edited.
  button->setFocusPolicy(Qt::NoFocus);
  QFont font = button->font();
  font.setBold(true);
  button->setFont(font);
  QPalette palette = button->palette();
  palette.setColor(QPalette::ButtonText, QColor(0, 0, 128));
  button->setPalette(palette);
  return button;
}

// A plain widget with only its width fixed, so it paints nothing and only spaces the buttons.
QWidget* createToolSeparator(QWidget* parent, const QString& name, int width) {
  auto* separator = new QWidget(parent);
  separator->setObjectName(name);
  separator->setFixedWidth(width);
  return separator;
}

}  // namespace forms
