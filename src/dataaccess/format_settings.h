// Process-wide number and date format settings, and every conversion between
// text and numbers or dates that the module makes.
//
// The settings start from the user's locale (decimal and thousands separators of
// LC_NUMERIC; a comma as decimal separator for Portuguese locales the system does
// not have installed) and the short date format "dd/mm/yyyy". The module's load
// routine and tests change them:
//
//   dataaccess::ScopedFormatSettings brazil({',', '.', "dd/mm/yyyy"});
//   dataaccess::formatFloat(1234.5);          // "1234,5"
//   dataaccess::parseFloat("1234,5");         // 1234.5
//   dataaccess::parseFloat("12x");            // throws ConversionError
//   dataaccess::formatDateTime(45000.5);      // "15/03/2023 12:00:00"
//
// Only the user-interface thread uses them; nothing here takes a lock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dataaccess {

// The language of the layer's own messages (conversion errors).
enum class MessageLanguage { English, Portuguese };

struct FormatSettings {
  char decimalSeparator = ',';
  char thousandsSeparator = '.';
  // Letters d, m, yy/yyyy and any separators; "dd/mm/yyyy", "mm/dd/yyyy", "yyyy-mm-dd".
  std::string shortDateFormat = "dd/mm/yyyy";
  char timeSeparator = ':';
  MessageLanguage messageLanguage = MessageLanguage::Portuguese;

  // Reads the user's locale (LC_ALL, LC_NUMERIC, LANG) without changing the
  // process locale; messages are Portuguese for a Portuguese locale, English
  // otherwise.
  static FormatSettings fromUserLocale();
};

// The settings in force; read from the user's locale on first use.
const FormatSettings& formatSettings();
void setFormatSettings(const FormatSettings& settings);
void setShortDateFormat(const std::string& format);

// Puts settings in force for its lifetime and restores the former ones (tests).
class ScopedFormatSettings {
 public:
  explicit ScopedFormatSettings(const FormatSettings& settings);
  ~ScopedFormatSettings();
  ScopedFormatSettings(const ScopedFormatSettings&) = delete;
  ScopedFormatSettings& operator=(const ScopedFormatSettings&) = delete;

 private:
  FormatSettings m_previous;
};

// Numbers as text: up to 15 significant digits, the decimal separator of the
// settings, no thousands separators, an exponent only for very large or small
// magnitudes ("1,5E20"). formatFloat(0.1 + 0.2) is "0,3".
std::string formatFloat(double value);
// Fixed decimals with optional thousands separators: formatFixed(1234.5, 2, true)
// is "1.234,50". Halves round away from zero.
std::string formatFixed(double value, int decimals, bool thousandsSeparators);
std::string formatInteger(std::int64_t value);

// Text as numbers: blanks around the text are ignored; the decimal separator of
// the settings; thousands separators only when allowed. Failures throw
// ConversionError in the settings' message language ("'abc' is not a valid
// floating point value", "'abc' não é um valor de ponto flutuante válido");
// the try forms return nothing instead.
double parseFloat(std::string_view text, bool allowThousandsSeparators = false);
std::optional<double> tryParseFloat(std::string_view text, bool allowThousandsSeparators = false);
std::int64_t parseInteger(std::string_view text);
std::optional<std::int64_t> tryParseInteger(std::string_view text);

// Date-times as text through the short date format. A value without a time of
// day is written as the date alone; otherwise the date, a blank and hh:mm:ss.
std::string formatDate(double dateTime);
std::string formatDateTime(double dateTime);
// Accepts the date of the short date format, optionally followed by hh:mm or
// hh:mm:ss. Throws ConversionError ("'31/02/2024' não é uma data válida").
double parseDateTime(std::string_view text);
std::optional<double> tryParseDateTime(std::string_view text);

}  // namespace dataaccess
