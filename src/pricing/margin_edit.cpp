// The margin field: Qt's spin box with the margin's own text rules.
#include "pricing/margin_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "pricing/margin_text.h"

namespace pricing {

// Four decimals are set before the range and the value, so the spin box keeps up to four places. A
// read margin outside -99999..99999 is reported by validate as Intermediate: it may stand while
// typing but is not accepted.
MarginEdit::MarginEdit(QWidget* parent) : QDoubleSpinBox(parent) {
  setDecimals(MarginText::maximumDecimals);
  setRange(-99999, 99999);
  setSuffix(QStringLiteral(" %"));
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  setValue(0);
}

// Strips the suffix only when the text ends with it, then trims, so "12,5 %" becomes "12,5" and a
// text without " %" is only trimmed.
QString MarginEdit::withoutSuffix(const QString& text) const {
  QString plain = text;
  if (!suffix().isEmpty() && plain.endsWith(suffix())) plain.chop(suffix().size());
  return plain.trimmed();
}

// Invalid refuses the keystroke outright. Intermediate covers texts that may still grow into a
// margin, such as "-", and read margins out of range.
QValidator::State MarginEdit::validate(QString& text, int&) const {
  const std::string plain = withoutSuffix(text).toStdString();
  if (!MarginText::canBeTyped(plain)) return QValidator::Invalid;
  const std::optional<double> margin = MarginText::read(plain);
  if (!margin || *margin < minimum() || *margin > maximum()) return QValidator::Intermediate;
  return QValidator::Acceptable;
}

// A text that does not read as a margin gives 0.
double MarginEdit::valueFromText(const QString& text) const {
  return MarginText::read(withoutSuffix(text).toStdString()).value_or(0);
}

QString MarginEdit::textFromValue(double value) const { return QString::fromStdString(MarginText::format(value)); }

void MarginEdit::fixup(QString& text) const { text = textFromValue(value()) + suffix(); }

// Keys that insert no single printable character, or that carry Ctrl or Alt, go to the spin box
// unchanged, so shortcuts and navigation keep working.
void MarginEdit::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  const bool printable = typed.size() == 1 && typed.front().isPrint() &&
                         !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  if (!printable) {
    QDoubleSpinBox::keyPressEvent(event);
    return;
  }
  // A typed full stop or comma is replaced by the decimal separator before the spin box sees it. A
  // new event is built because the original's text cannot be changed.
  const QChar character = QChar::fromLatin1(MarginText::typedCharacter(typed.front().toLatin1()));
  const QString before = lineEdit()->text();
  const int cursorBefore = lineEdit()->cursorPosition();
  QKeyEvent translated(event->type(), event->key(), event->modifiers(), QString(character), event->isAutoRepeat(),
                       static_cast<ushort>(event->count()));
  QDoubleSpinBox::keyPressEvent(&translated);
  // Copies the acceptance back, so the original event is treated the same way as the translated
  // one.
  event->setAccepted(translated.isAccepted());
  // Unchanged text and cursor mean the validator refused the character. The signal carries the
  // character as typed, not the translated one.
  if (lineEdit()->text() == before && lineEdit()->cursorPosition() == cursorBefore) {
    QApplication::beep();
    emit characterRefused(typed.front());
  }
}

}  // namespace pricing
