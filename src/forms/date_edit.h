// TDateEdit: a masked date entry field without a time of day, in the short
// date format of the process-wide settings ("dd/mm/yyyy" gives the mask
// 99/99/9999). It may be left empty: date() then gives nothing, so a screen
// can say that a date is missing; a complete text that is no date throws the
// data layer's ConversionError with its own message.
#pragma once

#include <QLineEdit>
#include <optional>

namespace forms {

class TDateEdit : public QLineEdit {
 public:
  explicit TDateEdit(QWidget* parent = nullptr);

  // The date typed (a day number), nothing when no digit was typed.
  // Throws dataaccess::ConversionError for a text that is no date.
  std::optional<double> date() const;
  // Shows the date part of the day number.
  void setDate(double dayNumber);
  void clearDate();
  // The text as typed, without the mask's blanks (empty when no digit).
  QString typedText() const;
};

}  // namespace forms
