// The root screen: toolbar strip, key preview with Enter as Tab, field flags.
#include "forms/global_form.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "forms/data_grid.h"
#include "forms/enter_key_grid.h"
#include "forms/field_flags.h"

namespace forms {
namespace {

constexpr char16_t kEnter = 13;

// The character a key press types as far as the screen's key handling is
// concerned; only Enter matters to it.
QChar screenCharacter(const QKeyEvent& event) {
  const bool enterKey = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
  // Shift and keypad are ignored, so Shift+Enter and keypad Enter count as Enter; with Ctrl or Alt
  // held (Alt+Return is Altera1's key) the press is not treated as Enter.
  const Qt::KeyboardModifiers modifiers = event.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
  if (enterKey && modifiers == Qt::NoModifier) return QChar(kEnter);
  return {};
}

}  // namespace

TCF_Global_FormXE::TCF_Global_FormXE(QWidget* parent) : QDialog(parent) {
  // A QDialog shown as a normal top-level window with title bar, minimize, maximize and close
  // buttons.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("<Inserir um Título>"));
  QFont screenFont(QStringLiteral("MS Sans Serif"));
  screenFont.setPointSize(8);
  setFont(screenFont);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  m_strip = createToolBarStrip(this, QStringLiteral("ToolBar1"));
  Panel_ToolBar = m_strip.panel;
  Panel_TopToolBar = m_strip.topStrip;
  ToolBar1 = m_strip.toolBar;
  Bevel_Panel = m_strip.bevel;
  Template_Separator1 = createToolSeparator(ToolBar1, QStringLiteral("Template_Separator1"), 4);
  addToolBarItem(m_strip, Template_Separator1);
  Panel_Separator_1 = new QFrame(ToolBar1);
  Panel_Separator_1->setObjectName(QStringLiteral("Panel_Separator_1"));
  Panel_Separator_1->setFixedWidth(1);
  addToolBarItem(m_strip, Panel_Separator_1);
  layout->addWidget(Panel_ToolBar);

  m_clientArea = new QWidget(this);
  m_clientArea->setObjectName(QStringLiteral("ClientArea"));
  layout->addWidget(m_clientArea, 1);

  // An application-wide filter lets the screen see key presses before the focused control does; it
  // is removed in the destructor so a deleted screen is never called.
  qApp->installEventFilter(this);
}

TCF_Global_FormXE::~TCF_Global_FormXE() { qApp->removeEventFilter(this); }

bool TCF_Global_FormXE::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  // A key press ignored by a child is delivered again to its parents, and the filter sees each
  // delivery. Only the one aimed at this window's focused widget is handled, so Enter is acted on
  // once.
  if (widget == nullptr || widget->window() != this || widget != focusWidget()) return false;
  QChar key = screenCharacter(*static_cast<QKeyEvent*>(event));
  if (key.isNull()) return false;
  FormKeyPress(key);
  // The event is eaten only when FormKeyPress cleared the key; the DataGrid path leaves it set, so
  // the grid still gets Enter.
  return key.isNull();
}

void TCF_Global_FormXE::FormKeyPress(QChar& key) {
  if (key != QChar(kEnter)) return;
  // Order matters: a focused DataGrid moves a column first, marked grids keep Enter, and only then
  // is Enter swallowed and the focus moved on.
  if (auto* grid = qobject_cast<DataGrid*>(focusWidget())) {
    grid->selectNextColumn();
    return;
  }
  if (insideEnterKeyGrid(focusWidget())) return;
  key = QChar();
  focusNextChild();
}

// The screen is closed by its own buttons, not by Esc.
void TCF_Global_FormXE::keyPressEvent(QKeyEvent* event) {
  // Ignoring Esc skips QDialog's own handling, which would reject and close the dialog.
  if (event->key() == Qt::Key_Escape) {
    event->ignore();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TCF_Global_FormXE::SetFlagField(dataaccess::DataSet& dataSet, const std::vector<std::string>& fields,
                                     dataaccess::UpdateFlags flags) {
  setFieldFlags(dataSet, fields, flags);
}

void TCF_Global_FormXE::SetFlagKey(dataaccess::DataSet& dataSet, const std::vector<std::string>& keys) {
  setKeyFields(dataSet, keys);
}

}  // namespace forms
