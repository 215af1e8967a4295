// TNumEdit: the suite's single-line numeric entry field.
//
// While focused it shows the plain number and lets through only keys that
// make sense in a number (NumEditRules decides; this widget forwards key
// events to it and writes the result back). Without the focus it paints the
// value formatted (grouped or fixed) with the field's alignment, grey when
// disabled; the text itself is not reformatted on leaving. With a range set
// (MinValue or MaxValue not 0) it refuses to lose the focus while the value is
// outside [MinValue, MaxValue]: outOfRange() is emitted when connected,
// otherwise the field beeps. The separators are those of the process-wide
// format settings, read at each key and paint.
//
// Signals stand for the usual events: entered() (OnEnter), exited() (OnExit,
// only when the field may be left), keyPressed(QChar&) (OnKeyPress, may change
// the character or swallow it by setting it to 0), outOfRange().
#pragma once

#include <QLineEdit>

#include "forms/num_edit_rules.h"

namespace forms {

// The decimal and thousands separators of the process-wide format settings.
NumberSeparators currentNumberSeparators();

class TNumEdit : public QLineEdit {
  Q_OBJECT
  Q_PROPERTY(int Decimals READ decimals WRITE setDecimals)
  Q_PROPERTY(bool ShowSeparator READ showSeparator WRITE setShowSeparator)
  Q_PROPERTY(double MaxValue READ maxValueAsDouble WRITE setMaxValueAsDouble)
  Q_PROPERTY(double MinValue READ minValueAsDouble WRITE setMinValueAsDouble)
  Q_PROPERTY(double Value READ valueAsDouble WRITE setValueAsDouble)

 public:
  explicit TNumEdit(QWidget* parent = nullptr);

  int decimals() const { return m_rules.decimals(); }
  // Rewrites the text from the current value with the new count.
  void setDecimals(int decimals);
  bool showSeparator() const { return m_rules.showSeparator(); }
  void setShowSeparator(bool show);
  long double maxValue() const { return m_rules.maxValue(); }
  void setMaxValue(long double value) { m_rules.setMaxValue(value); }
  long double minValue() const { return m_rules.minValue(); }
  void setMinValue(long double value) { m_rules.setMinValue(value); }

  // The text read as a number; 0 when the text is the field's object name.
  long double value() const;
  // The text becomes the value in fixed format, all selected when focused.
  void setValue(long double value);

  // The text this field paints while it does not have the focus.
  QString paintedText() const;

 signals:
  void entered();
  void exited();
  void keyPressed(QChar& key);
  void outOfRange();

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  double maxValueAsDouble() const { return static_cast<double>(maxValue()); }
  void setMaxValueAsDouble(double value) { setMaxValue(value); }
  double minValueAsDouble() const { return static_cast<double>(minValue()); }
  void setMinValueAsDouble(double value) { setMinValue(value); }
  double valueAsDouble() const { return static_cast<double>(value()); }
  void setValueAsDouble(double value) { setValue(value); }

  void loadRules() const;
  void storeRules();
  bool fits(const QString& text) const;
  static QChar typedCharacter(const QKeyEvent& event);

  mutable NumEditRules m_rules;
  bool m_selectAllAfterClick = false;
};

}  // namespace forms
