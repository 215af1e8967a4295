// Result and parameter values between the dialect layer and the fields.
#include "dataaccess/database_values.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "dataaccess/conversion_messages.h"
#include "dataaccess/errors.h"
#include "dataaccess/format_settings.h"

namespace dataaccess {

namespace {

// Numbers stored as text in the database are written with a full stop.
double numberFromDatabaseText(const std::string& text, const char* columnName) {
  // Blanks around the number are ignored. Text that is empty, all blanks, or has anything after
  // the number throws InvalidColumnNumber. from_chars ignores the locale, so " 12.5 " reads as
  // 12.5, while "12,5" stops at the comma and throws.
  double value = 0;
  std::size_t start = text.find_first_not_of(' ');
  std::size_t end = text.find_last_not_of(' ');
  const char* first = text.data() + (start == std::string::npos ? text.size() : start);
  const char* last = text.data() + (end == std::string::npos ? text.size() : end + 1);
  auto result = std::from_chars(first, last, value);
  if (first == last || result.ec != std::errc() || result.ptr != last) {
    throw conversionError(ConversionMessage::InvalidColumnNumber, {columnName, text});
  }
  return value;
}

std::int64_t integerFrom(double value, FieldType type, const char* columnName) {
  // nearbyint rounds in the current rounding mode, which is half to even by default, so 2.5
  // becomes 2 and 3.5 becomes 4.
  double rounded = std::nearbyint(value);
  // Int64 uses ±9.2e18, just inside the 64-bit range, so the cast at the end cannot overflow; a
  // larger magnitude is refused instead.
  double low = type == FieldType::Int8    ? std::numeric_limits<std::int8_t>::min()
               : type == FieldType::Int16 ? std::numeric_limits<std::int16_t>::min()
               : type == FieldType::Int32 ? std::numeric_limits<std::int32_t>::min()
                                          : -9.2e18;
  double high = type == FieldType::Int8    ? std::numeric_limits<std::int8_t>::max()
                : type == FieldType::Int16 ? std::numeric_limits<std::int16_t>::max()
                : type == FieldType::Int32 ? std::numeric_limits<std::int32_t>::max()
                                           : 9.2e18;
  // The test is a negated conjunction so that NaN, which fails both comparisons, is also reported
  // as out of range. For example, 200.0 for an Int8 field is above 127 and throws.
  if (!(rounded >= low && rounded <= high)) {
    throw conversionError(ConversionMessage::ColumnOutOfRange, {columnName, formatFloat(value), fieldTypeName(type)});
  }
  return static_cast<std::int64_t>(rounded);
}

}  // namespace

Value fromDatabase(DriverValue value, FieldType type, const char* columnName) {
  // A database null is a null field value whatever the type; below this, exactly one of the three
  // pointers is set.
  if (isNull(value)) return Null{};
  const auto* integer = std::get_if<std::int64_t>(&value);
  const auto* real = std::get_if<double>(&value);
  auto* text = std::get_if<std::string>(&value);
  switch (type) {
    case FieldType::Text:
      if (text != nullptr) return std::move(*text);
      // A number read into a text field becomes its formatted text.
      return integer != nullptr ? formatInteger(*integer) : formatFloat(*real);
    case FieldType::Float:
    case FieldType::DateTime:
      if (real != nullptr) return *real;
      if (integer != nullptr) return static_cast<double>(*integer);
      // Text in a numeric column is read with a full stop as the decimal separator.
      return numberFromDatabaseText(*text, columnName);
    case FieldType::Decimal:
      if (real != nullptr) return Decimal::fromDouble(*real);
      if (integer != nullptr) return Decimal::fromInteger(*integer);
      return Decimal::parse(*text);
    case FieldType::Int8:
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64:
      // A 64-bit integer goes straight through and skips the double conversion below, which would
      // lose digits above 2^53; only the narrower types are range-checked.
      if (integer != nullptr && type == FieldType::Int64) return *integer;
      if (integer != nullptr) return integerFrom(static_cast<double>(*integer), type, columnName);
      // Reals and text are rounded to a whole number before the range check, so 7.6 in an Int16
      // column gives 8.
      return integerFrom(real != nullptr ? *real : numberFromDatabaseText(*text, columnName), type, columnName);
  }
  return Null{};
}

// Keeps the storage class the driver gave; text is moved out of the by-value argument.
Value fromDatabaseAsIs(DriverValue value) {
  if (auto* integer = std::get_if<std::int64_t>(&value)) return *integer;
  if (auto* real = std::get_if<double>(&value)) return *real;
  if (auto* text = std::get_if<std::string>(&value)) return std::move(*text);
  return Null{};
}

DriverValue toDatabase(const Value& value) {
  if (const auto* integer = std::get_if<std::int64_t>(&value)) return *integer;
  if (const auto* real = std::get_if<double>(&value)) return *real;
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  // A decimal goes as its nearest double; any other alternative of Value travels as Null.
  if (const auto* decimal = std::get_if<Decimal>(&value)) return decimal->toDouble();
  return Null{};
}

}  // namespace dataaccess
