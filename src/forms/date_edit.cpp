// The masked date field.
#include "forms/date_edit.h"

#include <cmath>

#include "dataaccess/format_settings.h"

namespace forms {

namespace {

// Every letter of the short date format becomes a digit place; separators stay.
QString maskOf(const std::string& shortDateFormat) {
  // Letters become '9', a required digit, and other characters are escaped as literals:
  // "dd/MM/yyyy" gives "99\/99\/9999;_", with "_" in the empty places.
  QString mask;
  for (char character : shortDateFormat) {
    const bool letter = (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
    if (letter) {
      mask += '9';
    } else {
      mask += '\\';
      mask += QChar(character);
    }
  }
  return mask + ";_";
}

}  // namespace

TDateEdit::TDateEdit(QWidget* parent) : QLineEdit(parent) {
  setInputMask(maskOf(dataaccess::formatSettings().shortDateFormat));
  setMaximumWidth(110);
}

// The masked text keeps its separators even when nothing is typed, so a text without digits counts
// as empty.
QString TDateEdit::typedText() const {
  QString digits;
  for (QChar character : text()) {
    if (character.isDigit()) digits += character;
  }
  return digits.isEmpty() ? QString() : text();
}

std::optional<double> TDateEdit::date() const {
  const QString typed = typedText();
  if (typed.isEmpty()) return std::nullopt;
  return dataaccess::parseDateTime(typed.toStdString());
}

// The floor drops the time of day, so 45000.75 shows the date of day 45000.
void TDateEdit::setDate(double dayNumber) {
  setText(QString::fromStdString(dataaccess::formatDate(std::floor(dayNumber))));
}

// The mask keeps its separators visible, and typedText and date then give nothing.
void TDateEdit::clearDate() { setText(QString()); }

}  // namespace forms
