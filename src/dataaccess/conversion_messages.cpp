// Both languages of each conversion error.
#include "dataaccess/conversion_messages.h"

#include <vector>

#include "dataaccess/format_settings.h"

namespace dataaccess {
namespace {

struct Texts {
  ConversionMessage id;
  const char* english;
  const char* portuguese;
};

// Looked up linearly by id on each message.
constexpr Texts kTexts[] = {
    {ConversionMessage::InvalidFloat, "'%1' is not a valid floating point value",
     "'%1' não é um valor de ponto flutuante válido"},
    {ConversionMessage::InvalidInteger, "'%1' is not a valid integer value", "'%1' não é um valor inteiro válido"},
    {ConversionMessage::InvalidDecimal, "'%1' is not a valid decimal value", "'%1' não é um valor decimal válido"},
    {ConversionMessage::InvalidDate, "'%1' is not a valid date", "'%1' não é uma data válida"},
    {ConversionMessage::InvalidColumnNumber, "column %1: '%2' is not a valid number",
     "coluna %1: '%2' não é um número válido"},
    {ConversionMessage::ColumnOutOfRange, "column %1: value %2 out of range (%3)",
     "coluna %1: valor %2 fora do intervalo (%3)"},
    {ConversionMessage::InvalidCalendarDate, "invalid date %1", "data inválida %1"},
    {ConversionMessage::InvalidTimeOfDay, "invalid time %1", "hora inválida %1"},
    {ConversionMessage::DecimalOutOfRange, "decimal value out of range", "valor decimal fora do intervalo"},
    {ConversionMessage::FieldOutOfRange, "value out of range for field '%1'", "valor fora do intervalo do campo '%1'"},
    {ConversionMessage::FieldValueOutOfRange, "value %1 out of range for field '%2'",
     "valor %1 fora do intervalo do campo '%2'"},
    {ConversionMessage::FieldTypeOutOfRange, "value %1 out of range for field '%2' (%3)",
     "valor %1 fora do intervalo do campo '%2' (%3)"},
    {ConversionMessage::FieldOutOfInteger32, "value of field '%1' out of the 32-bit integer range",
     "valor do campo '%1' fora do intervalo de inteiros de 32 bits"},
};

const char* templateOf(ConversionMessage id) {
  // The language is read from the settings in force at each call, so a change of the settings
  // affects the next message built.
  const bool portuguese = formatSettings().messageLanguage == MessageLanguage::Portuguese;
  for (const Texts& texts : kTexts) {
    if (texts.id == id) return portuguese ? texts.portuguese : texts.english;
  }
  // An id with no entry in the table gets an empty template and so an empty message.
  return "";
}

}  // namespace

std::string conversionMessage(ConversionMessage id, std::initializer_list<std::string_view> arguments) {
  const std::vector<std::string_view> values(arguments);
  const std::string_view pattern = templateOf(id);
  std::string result;
  for (std::size_t position = 0; position < pattern.size(); ++position) {
    const char character = pattern[position];
    // A placeholder is '%' followed by a single digit from 1 to 9, so "%10" reads as %1 followed
    // by "0". A '%' followed by anything else, or at the end, is copied as it stands.
    if (character == '%' && position + 1 < pattern.size() && pattern[position + 1] >= '1' &&
        pattern[position + 1] <= '9') {
      // For example, InvalidColumnNumber with {"3", "abc"} gives "column 3: 'abc' is not a valid
      // number" in English.
      const auto index = static_cast<std::size_t>(pattern[position + 1] - '1');
      // A placeholder with no matching argument is dropped: InvalidFloat with no arguments gives
      // "'' is not a valid floating point value".
      if (index < values.size()) result += values[index];
      // Skips the digit so that it is not copied after the substituted argument.
      ++position;
      continue;
    }
    result += character;
  }
  return result;
}

ConversionError conversionError(ConversionMessage id, std::initializer_list<std::string_view> arguments) {
  return ConversionError(conversionMessage(id, arguments));
}

}  // namespace dataaccess
