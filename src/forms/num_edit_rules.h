// The typing rules of the numeric entry field, kept apart from the widget so
// that they can be driven keystroke by keystroke without a display.
//
// NumEditRules holds what the edit window holds (text, selection start and
// length, where the caret is the selection start) and applies one typed
// character at a time: the key filter, the minus toggle, the decimal
// separator moves and cuts, the decimal-places rule, and finally what a plain
// single-line edit does with the character (replace the selection, insert, or
// Backspace). Copy, paste and cut are not performed here: keyPress hands them
// back for the widget to run on the clipboard. TNumEdit (num_edit.h) loads its
// state into the rules before each key and writes it back afterwards.
#pragma once

#include <QChar>
#include <QString>

#include <functional>

namespace forms {

struct NumberSeparators {
  QChar decimal = QLatin1Char(',');
  QChar thousands = QLatin1Char('.');
};

// The number as fixed text: exactly `decimals` digits after the decimal
// separator, no grouping, a leading minus for negatives (never "-0,00"), at
// most 20 significant digits.
QString formatFixed(long double value, int decimals, const NumberSeparators& separators);
// The same with the integer digits grouped in thousands.
QString formatGrouped(long double value, int decimals, const NumberSeparators& separators);
// Text to number the field's way: digits and the first decimal separator
// count, every other character is dropped, a leading minus negates. Never
// fails; an empty text reads as 0.
long double parseNumberText(const QString& text, const NumberSeparators& separators);

class NumEditRules {
 public:
  // What the widget still has to do after a key.
  enum class Forward { None, Copy, Paste, Cut };
  struct KeyResult {
    bool beep = false;
    Forward forward = Forward::None;
  };

  explicit NumEditRules(NumberSeparators separators = {});

  void setSeparators(const NumberSeparators& separators) { m_separators = separators; }
  const NumberSeparators& separators() const { return m_separators; }

  int decimals() const { return m_decimals; }
  void setDecimals(int decimals);
  long double minValue() const { return m_minValue; }
  void setMinValue(long double value) { m_minValue = value; }
  long double maxValue() const { return m_maxValue; }
  void setMaxValue(long double value) { m_maxValue = value; }
  bool showSeparator() const { return m_showSeparator; }
  void setShowSeparator(bool show) { m_showSeparator = show; }

  // Whether a text still fits the window (width, maximum length); consulted
  // before a character is inserted. Accepts everything when unset.
  void setFitCheck(std::function<bool(const QString&)> fits) { m_fits = std::move(fits); }

  // The edit window's state.
  const QString& text() const { return m_text; }
  int selectionStart() const { return m_selectionStart; }
  int selectionLength() const { return m_selectionLength; }
  // Replaces the text; the caret goes to the start, nothing selected.
  void setText(const QString& text);
  void setSelection(int start, int length);
  void selectAll() { setSelection(0, static_cast<int>(m_text.size())); }

  long double value() const;
  // Rewrites the text as the value in fixed format (caret at the start).
  void setValue(long double value);

  // Gaining the focus: the text becomes the current value in fixed format,
  // all of it selected.
  void enter();
  // One typed character, after the field's own key event has seen it; a 0
  // character does nothing.
  KeyResult keyPress(QChar key);
  // The range check on leaving: true when the field may be left.
  bool valueInRange() const;
  // What the field shows without the focus.
  QString displayText() const;

 private:
  bool allSelected() const { return m_selectionLength == m_text.size(); }
  int separatorPosition() const;
  bool insertAtSelection(QChar character);
  void backspace();

  NumberSeparators m_separators;
  int m_decimals = 2;
  long double m_minValue = 0;
  long double m_maxValue = 0;
  bool m_showSeparator = true;
  std::function<bool(const QString&)> m_fits;

  QString m_text;
  int m_selectionStart = 0;
  int m_selectionLength = 0;
};

}  // namespace forms
