// The suite's white toolbar strip and its flat speed buttons, shared by the
// base screen and the search dialog so that both look alike: a 37-pixel white
// panel with a 5-pixel top strip, the tool bar, and a bottom line; buttons
// with bold navy captions and the glyph above the text.
#pragma once

#include <QString>
#include <QStyle>

class QFrame;
class QHBoxLayout;
class QToolButton;
class QWidget;

namespace forms {

struct ToolBarStrip {
  QFrame* panel = nullptr;        // Panel_ToolBar
  QFrame* topStrip = nullptr;     // Panel_TopToolBar
  QWidget* toolBar = nullptr;     // the tool bar; buttons go into toolBarLayout
  QFrame* bevel = nullptr;        // Bevel_Panel
  QHBoxLayout* toolBarLayout = nullptr;
  QHBoxLayout* row = nullptr;     // the tool bar and anything at its right
};

ToolBarStrip createToolBarStrip(QWidget* parent, const QString& toolBarName);

// Adds a button or gap at the right end of the tool bar's buttons.
void addToolBarItem(const ToolBarStrip& strip, QWidget* item);

// A flat 65 x 26 speed button; the caption may carry a mnemonic ("&Novo").
QToolButton* createSpeedButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint,
                               QStyle::StandardPixmap glyph);

// A fixed-width gap between groups of buttons.
QWidget* createToolSeparator(QWidget* parent, const QString& name, int width);

}  // namespace forms
