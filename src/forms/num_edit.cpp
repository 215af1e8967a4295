// TNumEdit: forwards typed characters to NumEditRules and paints the
// formatted value while unfocused.
#include "forms/num_edit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

namespace forms {
namespace {

// QLineEdit keeps this much room on each side of its text.
constexpr int kLineEditHorizontalMargin = 2;

// The focus handlers below pass over moves caused by activating another window or opening a popup,
// so switching away neither rewrites the text nor runs the range check.
bool isWindowSwitch(Qt::FocusReason reason) {
  return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

}  // namespace

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent) {
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The rules call back here before accepting a text, so a key is refused when its result would
  // not fit the field.
  m_rules.setFitCheck([this](const QString& text) { return fits(text); });
}

void TNumEdit::setDecimals(int decimals) {
  loadRules();
  m_rules.setDecimals(decimals);
  setText(m_rules.text());
  if (hasFocus()) selectAll();
  update();
}

void TNumEdit::setShowSeparator(bool show) {
  // Only the unfocused painting depends on the separator, so a repaint is enough and is skipped
  // when nothing changes.
  if (show == m_rules.showSeparator()) return;
  m_rules.setShowSeparator(show);
  update();
}

long double TNumEdit::value() const {
  if (!objectName().isEmpty() && text() == objectName()) return 0;
  loadRules();
  return m_rules.value();
}

void TNumEdit::setValue(long double value) {
  loadRules();
  m_rules.setValue(value);
  setText(m_rules.text());
  if (hasFocus()) selectAll();
  update();
}

QString TNumEdit::paintedText() const {
  loadRules();
  return m_rules.displayText();
}

void TNumEdit::loadRules() const {
  // m_rules is mutable, so const readers reload it too. Each call copies separators, text and
  // selection afresh; a bare cursor at 3 becomes selection (3, 0).
  m_rules.setSeparators(currentNumberSeparators());
  m_rules.setText(text());
  if (hasSelectedText()) {
    m_rules.setSelection(selectionStart(), selectionLength());
  } else {
    m_rules.setSelection(cursorPosition(), 0);
  }
}

void TNumEdit::storeRules() {
  // QLineEdit::setText clears the undo history and selection, so it is skipped when the rules left
  // the text unchanged.
  if (text() != m_rules.text()) setText(m_rules.text());
  if (m_rules.selectionLength() > 0) {
    setSelection(m_rules.selectionStart(), m_rules.selectionLength());
  } else {
    setCursorPosition(m_rules.selectionStart());
  }
}

// The window has no automatic scrolling: a text wider than the field, or
// longer than its maximum length, cannot be typed.
bool TNumEdit::fits(const QString& candidate) const {
  if (candidate.size() > maxLength()) return false;
  QStyleOptionFrame option;
  initStyleOption(&option);
  const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
  const int available = contents.width() - textMargins().left() - textMargins().right() - 2 * kLineEditHorizontalMargin;
  // The comparison is strict: with contents 100 pixels wide and no text margins, available is 96
  // and a 96-pixel text is refused. paintEvent draws into 95 pixels, exactly what this allows.
  return fontMetrics().horizontalAdvance(candidate) < available;
}

QChar TNumEdit::typedCharacter(const QKeyEvent& event) {
  // Keys become classic character codes: Backspace is 8 and Ctrl+letter is 1 to 26 (Ctrl+C is 3).
  // Anything else without one printable character is null, which leaves arrows, Delete and Enter
  // to QLineEdit.
  const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
  if (event.key() == Qt::Key_Backspace && !(modifiers & (Qt::ControlModifier | Qt::AltModifier))) return QChar(8);
  if (modifiers & Qt::AltModifier) return {};
  if (modifiers & Qt::ControlModifier) {
    if (event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z) return QChar(static_cast<char16_t>(event.key() - Qt::Key_A + 1));
    return {};
  }
  const QString typed = event.text();
  if (typed.size() != 1 || typed.front().unicode() < 32 || typed.front().unicode() == 127) return {};
  return typed.front();
}

void TNumEdit::keyPressEvent(QKeyEvent* event) {
  QChar key = typedCharacter(*event);
  if (key.isNull() || isReadOnly()) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  event->accept();
  emit keyPressed(key);
  if (key.isNull()) return;
  loadRules();
  const NumEditRules::KeyResult result = m_rules.keyPress(key);
  // The rules' text and selection are written back before the clipboard action, so copy, cut and
  // paste act on the selection the rules left.
  storeRules();
  if (result.beep) QApplication::beep();
  switch (result.forward) {
    case NumEditRules::Forward::Copy:
      copy();
      break;
    case NumEditRules::Forward::Paste:
      paste();
      break;
    case NumEditRules::Forward::Cut:
      cut();
      break;
    case NumEditRules::Forward::None:
      break;
  }
}

void TNumEdit::focusInEvent(QFocusEvent* event) {
  if (isWindowSwitch(event->reason())) {
    QLineEdit::focusInEvent(event);
    return;
  }
  loadRules();
  // enter() rewrites the text into its editable form before the base handler and entered() run.
  m_rules.enter();
  setText(m_rules.text());
  QLineEdit::focusInEvent(event);
  emit entered();
  selectAll();
  // A click's press arrives after this focus-in and would set the cursor, dropping the selection;
  // the flag makes mousePressEvent select all again once.
  m_selectAllAfterClick = event->reason() == Qt::MouseFocusReason;
}

void TNumEdit::mousePressEvent(QMouseEvent* event) {
  QLineEdit::mousePressEvent(event);
  if (!m_selectAllAfterClick) return;
  m_selectAllAfterClick = false;
  selectAll();
}

void TNumEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  m_selectAllAfterClick = false;
  if (isWindowSwitch(event->reason())) return;
  loadRules();
  // In range, the repaint shows the formatted value; out of range, exited() is not emitted.
  if (m_rules.valueInRange()) {
    update();
    emit exited();
    return;
  }
  // Refused only once the focus change in progress has ended, so that taking
  // the focus back is not undone by it.
  QTimer::singleShot(0, this, [this] {
    if (!isVisible()) return;  // the screen is closing
    if (isSignalConnected(QMetaMethod::fromSignal(&TNumEdit::outOfRange))) {
      emit outOfRange();
    } else {
      QApplication::beep();
    }
    selectAll();
    setFocus(Qt::OtherFocusReason);
  });
}

void TNumEdit::paintEvent(QPaintEvent* event) {
  if (hasFocus()) {
    QLineEdit::paintEvent(event);
    return;
  }
  // Unfocused, the style draws the frame and the formatted text is clipped to the contents, less
  // the text margins, 2 pixels on the left and 3 on the right.
  QPainter painter(this);
  QStyleOptionFrame option;
  initStyleOption(&option);
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
  QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
  contents = contents.marginsRemoved(textMargins());
  contents.adjust(kLineEditHorizontalMargin, 0, -kLineEditHorizontalMargin - 1, 0);
  painter.setClipRect(contents);
  painter.setFont(font());
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
  const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
  painter.drawText(contents, static_cast<int>(horizontal | Qt::AlignVCenter), paintedText());
}

}  // namespace forms
