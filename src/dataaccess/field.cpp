// Typed reading and writing of one field of the current record, and the
// conversions between the field's type and the other value kinds.
#include "dataaccess/field.h"

#include <cmath>
#include <limits>

#include "dataaccess/conversion_messages.h"
#include "dataaccess/data_set.h"
#include "dataaccess/errors.h"
#include "dataaccess/format_settings.h"

namespace dataaccess {

namespace {

// Overloaded lets std::visit take one lambda per alternative of Value, so each conversion below
// lists its handling of Null, int64, double, Decimal and string side by side.
template <class... Visitors>
struct Overloaded : Visitors... {
  using Visitors::operator()...;
};
// The deduction guide lets Overloaded{lambda, ...} take its base types from the lambdas without
// naming them.
template <class... Visitors>
Overloaded(Visitors...) -> Overloaded<Visitors...>;

// Only the four signed integer types count here; normalized range-checks just these, and any other
// type that reaches its integer path is stored unchecked.
bool isIntegerType(FieldType type) {
  return type == FieldType::Int8 || type == FieldType::Int16 || type == FieldType::Int32 || type == FieldType::Int64;
}

// The default branch covers Int64 and every non-integer type; normalized calls this only after
// isIntegerType holds, so non-integer types never use it.
std::int64_t minimumOf(FieldType type) {
  switch (type) {
    case FieldType::Int8: return std::numeric_limits<std::int8_t>::min();
    case FieldType::Int16: return std::numeric_limits<std::int16_t>::min();
    case FieldType::Int32: return std::numeric_limits<std::int32_t>::min();
    default: return std::numeric_limits<std::int64_t>::min();
  }
}

std::int64_t maximumOf(FieldType type) {
  switch (type) {
    case FieldType::Int8: return std::numeric_limits<std::int8_t>::max();
    case FieldType::Int16: return std::numeric_limits<std::int16_t>::max();
    case FieldType::Int32: return std::numeric_limits<std::int32_t>::max();
    default: return std::numeric_limits<std::int64_t>::max();
  }
}

// Rounds half to even, the rule integer fields apply to fractions.
std::int64_t roundedToInteger(double value, const std::string& fieldName) {
  // nearbyint follows the current rounding mode, to-nearest-even by default: 2.5 gives 2 and 3.5
  // gives 4. The ±9.2e18 bound stays inside int64's ±9.22e18, and NaN or infinity fails isfinite,
  // so only values the cast below can hold get through.
  double rounded = std::nearbyint(value);
  if (!std::isfinite(rounded) || rounded < -9.2e18 || rounded > 9.2e18) {
    throw conversionError(ConversionMessage::FieldOutOfRange, {fieldName});
  }
  return static_cast<std::int64_t>(rounded);
}

// A UTF-8 text cut to at most size characters (code points).
std::string truncatedText(std::string text, int size) {
  // A size of 0 or less means no limit, and the text is returned whole.
  if (size <= 0) return text;
  int characters = 0;
  for (std::size_t position = 0; position < text.size(); ++position) {
    // Bytes of the form 10xxxxxx continue a UTF-8 sequence, so only lead bytes are counted and the
    // cut never splits a code point: "ção" with size 1 keeps the two bytes of "ç" and cuts at the
    // lead byte of "ã".
    bool continuation = (static_cast<unsigned char>(text[position]) & 0xC0) == 0x80;
    if (continuation) continue;
    if (characters == size) {
      text.resize(position);
      break;
    }
    ++characters;
  }
  return text;
}

// Rounds to fewer than 4 decimals, halves away from zero.
Decimal roundedToScale(Decimal value, int scale) {
  // Scales of kScale or more need no rounding, and negative scales are left alone. step is
  // 10^(kScale - scale): at scale 2 it is 100, so units 123456 (12.3456) become (123456 + 50) /
  // 100 * 100 = 123500 (12.35).
  if (scale >= Decimal::kScale || scale < 0) return value;
  std::int64_t step = 1;
  for (int digit = scale; digit < Decimal::kScale; ++digit) step *= 10;
  std::int64_t units = value.units();
  // Rounding the magnitude and then restoring the sign sends halves away from zero: -12.345 at
  // scale 2 has magnitude 123450, which rounds to 123500, so the result is -12.35.
  std::int64_t magnitude = units < 0 ? -units : units;
  std::int64_t rounded = (magnitude + step / 2) / step * step;
  return Decimal::fromUnits(units < 0 ? -rounded : rounded);
}

}  // namespace

Field::Field(DataSet& dataSet, int index, FieldDef definition)
    : m_dataSet(dataSet), m_index(index), m_definition(std::move(definition)) {}

// Each read goes through the data set, so the result follows whichever record is current.
bool Field::isNull() const { return dataaccess::isNull(m_dataSet.currentValue(m_index)); }

Value Field::value() const { return m_dataSet.currentValue(m_index); }

double Field::asFloat() const { return floatOf(m_dataSet.currentValue(m_index)); }

// The value passes through asLargeInt first, so text is parsed and fractions are rounded before
// the 32-bit check: 2.5 gives 2, while 2147483648 throws FieldOutOfInteger32.
std::int32_t Field::asInteger() const {
  std::int64_t value = asLargeInt();
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
    throw conversionError(ConversionMessage::FieldOutOfInteger32, {name()});
  }
  return static_cast<std::int32_t>(value);
}

// Null reads as 0, doubles and decimals round half to even, and text goes through parseInteger,
// which throws ConversionError on bad text.
std::int64_t Field::asLargeInt() const {
  const Value& value = m_dataSet.currentValue(m_index);
  return std::visit(Overloaded{
                        [](const Null&) -> std::int64_t { return 0; },
                        [](std::int64_t integer) { return integer; },
                        [this](double real) { return roundedToInteger(real, name()); },
                        [this](const Decimal& decimal) { return roundedToInteger(decimal.toDouble(), name()); },
                        [](const std::string& text) { return parseInteger(text); },
                    },
                    value);
}

std::string Field::asString() const { return textOf(m_dataSet.currentValue(m_index)); }

// Text is parsed through the short date format; any other value is taken as the stored date-time
// number, and null gives 0.
double Field::asDateTime() const {
  const Value& value = m_dataSet.currentValue(m_index);
  if (const auto* text = std::get_if<std::string>(&value)) return parseDateTime(*text);
  return floatOf(value);
}

// Text is parsed with the decimal separator currently in force, and a double goes through
// Decimal::fromDouble.
Decimal Field::asDecimal() const {
  const Value& value = m_dataSet.currentValue(m_index);
  return std::visit(Overloaded{
                        [](const Null&) { return Decimal(); },
                        [](std::int64_t integer) { return Decimal::fromInteger(integer); },
                        [](double real) { return Decimal::fromDouble(real); },
                        [](const Decimal& decimal) { return decimal; },
                        [](const std::string& text) { return Decimal::parse(text, formatSettings().decimalSeparator); },
                    },
                    value);
}

// Every setter ends here. normalized converts the value to the field's type first, so a
// ConversionError is thrown before setCurrentValue runs and the record keeps its old value.
void Field::setValue(const Value& value) { m_dataSet.setCurrentValue(m_index, normalized(value)); }

void Field::setAsFloat(double value) { setValue(value); }

void Field::setAsInteger(std::int64_t value) { setValue(value); }

void Field::setAsString(std::string_view text) { setValue(std::string(text)); }

// A text field gets the formatted date. Without this branch, textOf would format the number with
// formatFloat, because the field's type is not DateTime.
void Field::setAsDateTime(double value) {
  if (type() == FieldType::Text) {
    setValue(formatDateTime(value));
    return;
  }
  setValue(value);
}

void Field::setAsDecimal(Decimal value) { setValue(value); }

void Field::clear() { setValue(Null{}); }

// A double is shown as a date only when this field is DateTime, so the same double prints as a
// plain number in a Float field.
std::string Field::textOf(const Value& value) const {
  return std::visit(Overloaded{
                        [](const Null&) { return std::string(); },
                        [](std::int64_t integer) { return formatInteger(integer); },
                        [this](double real) {
                          return type() == FieldType::DateTime ? formatDateTime(real) : formatFloat(real);
                        },
                        [](const Decimal& decimal) { return decimal.toString(formatSettings().decimalSeparator); },
                        [](const std::string& text) { return text; },
                    },
                    value);
}

// Null gives 0.0, and text goes through parseFloat, which throws ConversionError on bad text.
double Field::floatOf(const Value& value) const {
  return std::visit(Overloaded{
                        [](const Null&) { return 0.0; },
                        [](std::int64_t integer) { return static_cast<double>(integer); },
                        [](double real) { return real; },
                        [](const Decimal& decimal) { return decimal.toDouble(); },
                        [](const std::string& text) { return parseFloat(text); },
                    },
                    value);
}

Value Field::normalized(const Value& value) const {
  // Null is stored as null for every type, before any size, scale or range check.
  if (dataaccess::isNull(value)) return Null{};
  const auto* text = std::get_if<std::string>(&value);
  // A text field stores any value as text: numbers are formatted by textOf, then the text is cut
  // to size characters.
  if (type() == FieldType::Text) {
    return truncatedText(text != nullptr ? *text : textOf(value), size());
  }
  // In a non-text field, an empty string or one of only blanks and tabs becomes null, so it never
  // reaches the parsers below.
  if (text != nullptr && text->find_first_not_of(" \t") == std::string::npos) return Null{};

  switch (type()) {
    case FieldType::Float:
      return floatOf(value);
    case FieldType::DateTime:
      // Text is parsed as a date; a number or decimal is taken as the date-time number itself.
      return text != nullptr ? parseDateTime(*text) : floatOf(value);
    case FieldType::Decimal: {
      Decimal decimal = std::visit(
          Overloaded{
              [](const Null&) { return Decimal(); },
              [](std::int64_t integer) { return Decimal::fromInteger(integer); },
              [](double real) { return Decimal::fromDouble(real); },
              [](const Decimal& exact) { return exact; },
              [](const std::string& digits) { return Decimal::parse(digits, formatSettings().decimalSeparator); },
          },
          value);
      // The field's scale is applied first, so the digit check sees the rounded value: 999.995 at
      // scale 2 is tested as 1000.00. A precision of 0 means there is no digit limit.
      decimal = roundedToScale(decimal, scale());
      if (precision() > 0 && decimal.integerDigits() > precision() - scale()) {
        throw conversionError(ConversionMessage::FieldValueOutOfRange,
                              {decimal.toString(formatSettings().decimalSeparator), name()});
      }
      return decimal;
    }
    default:
      break;
  }

  // Every type not handled above, the integer types included, gets an int64: fractions round half
  // to even, and text goes through parseInteger.
  std::int64_t integer = std::visit(Overloaded{
                                        [](const Null&) -> std::int64_t { return 0; },
                                        [](std::int64_t whole) { return whole; },
                                        [this](double real) { return roundedToInteger(real, name()); },
                                        [this](const Decimal& exact) {
                                          return roundedToInteger(exact.toDouble(), name());
                                        },
                                        [](const std::string& digits) { return parseInteger(digits); },
                                    },
                                    value);
  // Example: 200 written to an Int8 field throws FieldTypeOutOfRange, with the value, the field
  // name and the type name.
  if (isIntegerType(type()) && (integer < minimumOf(type()) || integer > maximumOf(type()))) {
    throw conversionError(ConversionMessage::FieldTypeOutOfRange,
                          {formatInteger(integer), name(), fieldTypeName(type())});
  }
  return integer;
}

}  // namespace dataaccess
