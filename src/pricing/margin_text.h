// The margin typed in the parameters bar ("&Margem") as text: a percentage
// with up to four decimal places in the user's number format, no thousands
// separators (a margin never needs them, and a separator typed where it does
// not belong must not turn 12,5 into 125).
//
//   MarginText::read("12,5")       // 12.5 under a decimal comma
//   MarginText::read("1,23456")    // nothing: five decimal places
//   MarginText::format(12.5)       // "12,5"
//
// The separators are those of the process-wide format settings.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pricing {

class MarginText {
 public:
  static constexpr int maximumDecimals = 4;

  // The complete text as a margin: blanks around it ignored, an empty text is
  // 0. Nothing when it is not a number or has more than four decimal places.
  static std::optional<double> read(std::string_view text);
  // Whether a text may stand in the field while it is being typed: a read
  // margin, or the start of one ("", "-", "12,", "-0,").
  static bool canBeTyped(std::string_view text);
  // A typed full stop or comma stands for the decimal separator.
  static char typedCharacter(char character);
  // The margin with the decimals it needs (at most four), no grouping.
  static std::string format(double margin);
};

}  // namespace pricing
