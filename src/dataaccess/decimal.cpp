// Exact four-decimal numbers: parsing, rounding from doubles through their
// shortest decimal text, and formatting.
#include "dataaccess/decimal.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "dataaccess/conversion_messages.h"
#include "dataaccess/errors.h"

namespace dataaccess {

namespace {

// Eighteen digits keep every sum of two values inside 64 bits.
constexpr std::int64_t kMaximumUnits = 999'999'999'999'999'999;

// Spaces and tabs on either side are dropped; blanks inside the text remain and make the parse
// fail.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

ConversionError invalidDecimal(std::string_view text) {
  return conversionError(ConversionMessage::InvalidDecimal, {text});
}

// The limit is checked on the finished result. The 18-digit bound keeps that result representable:
// two values of at most about 1e18 sum to about 2e18, well below 2^63.
Decimal checkedUnits(std::int64_t units) {
  if (units > kMaximumUnits || units < -kMaximumUnits) {
    throw conversionError(ConversionMessage::DecimalOutOfRange);
  }
  return Decimal::fromUnits(units);
}

}  // namespace

Decimal Decimal::fromInteger(std::int64_t value) {
  // The bound is kMaximumUnits / 10000 rounded down, which is 99,999,999,999,999, so the
  // multiplication below stays within kMaximumUnits.
  if (value > kMaximumUnits / kUnitsPerOne || value < -kMaximumUnits / kUnitsPerOne) {
    throw conversionError(ConversionMessage::DecimalOutOfRange);
  }
  return fromUnits(value * kUnitsPerOne);
}

Decimal Decimal::fromDouble(double value) {
  // NaN would pass the magnitude test below, since every comparison with it is false, so it is
  // refused here.
  if (!std::isfinite(value)) throw conversionError(ConversionMessage::DecimalOutOfRange);
  if (std::fabs(value) >= static_cast<double>(kMaximumUnits / kUnitsPerOne)) {
    throw conversionError(ConversionMessage::DecimalOutOfRange);
  }
  // The shortest text that reads back as the same double is the decimal the
  // value was meant to be: 0.1 + 0.2 gives "0.30000000000000004", 12.3456 "12.3456".
  char buffer[400];  // the longest shortest fixed text of a double has about 330 characters
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  // parse rounds the text to four places: "0.30000000000000004" becomes 0.3, because its fifth
  // decimal is 0.
  return parse(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

std::optional<Decimal> Decimal::tryParse(std::string_view text, char decimalSeparator) {
  std::string_view rest = trimmed(text);
  bool negative = false;
  if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
  }
  std::int64_t units = 0;
  int digitCount = 0;
  int decimals = 0;
  bool afterSeparator = false;
  bool roundUp = false;
  for (char character : rest) {
    // Only the first separator switches to decimals; a second one is not a digit and fails the
    // parse.
    if (character == decimalSeparator && !afterSeparator) {
      afterSeparator = true;
      continue;
    }
    if (character < '0' || character > '9') return std::nullopt;
    ++digitCount;
    if (afterSeparator) {
      ++decimals;
      // Digits past the fourth decimal are counted but never added to units.
      if (decimals > kScale) {
        // Half away from zero: only the first dropped digit decides.
        if (decimals == kScale + 1) roundUp = character >= '5';
        continue;
      }
    }
    // The check comes before the multiplication, so units never overflows: once units exceeds
    // (kMaximumUnits - 9) / 10, another digit could pass the limit.
    if (units > (kMaximumUnits - 9) / 10) return std::nullopt;
    units = units * 10 + (character - '0');
  }
  // A sign alone, a bare separator or empty text has no digits and fails, while "5." and ".5" are
  // accepted.
  if (digitCount == 0) return std::nullopt;
  // Scales up by the decimals that were not written: "12.3", read as 123 with one decimal, is
  // multiplied three times to 123000.
  for (int missing = std::min(decimals, kScale); missing < kScale; ++missing) {
    if (units > kMaximumUnits / 10) return std::nullopt;
    units *= 10;
  }
  // Rounding adds one unit to the magnitude, which is away from zero for either sign: "12.34565"
  // gives 123457 and "-12.34565" gives -123457. The increment can pass the limit, hence the check
  // after it.
  if (roundUp) ++units;
  if (units > kMaximumUnits) return std::nullopt;
  return fromUnits(negative ? -units : units);
}

Decimal Decimal::parse(std::string_view text, char decimalSeparator) {
  auto result = tryParse(text, decimalSeparator);
  if (!result) throw invalidDecimal(text);
  return *result;
}

double Decimal::toDouble() const {
  // Below 2^53 both operands are exact and the division rounds once.
  constexpr std::int64_t kExactLimit = std::int64_t{1} << 53;
  // For example, 123456 units divide to the double nearest 12.3456.
  if (m_units < kExactLimit && m_units > -kExactLimit) {
    return static_cast<double>(m_units) / static_cast<double>(kUnitsPerOne);
  }
  // Larger magnitudes go through the decimal text, which from_chars reads to the nearest double.
  std::string text = toString();
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::string Decimal::toString(char decimalSeparator) const {
  std::int64_t magnitude = m_units < 0 ? -m_units : m_units;
  std::string text = m_units < 0 ? "-" : "";
  text += std::to_string(magnitude / kUnitsPerOne);
  std::int64_t fraction = magnitude % kUnitsPerOne;
  if (fraction != 0) {
    // Adding 10000 before converting keeps the leading zeros. Fraction 5 gives "10005", cut to
    // "0005", so 0.0005 prints correctly; 5000 gives "5000", trimmed to "5".
    std::string digits = std::to_string(fraction + kUnitsPerOne).substr(1);
    while (digits.back() == '0') digits.pop_back();
    text += decimalSeparator;
    text += digits;
  }
  return text;
}

int Decimal::integerDigits() const {
  std::int64_t whole = (m_units < 0 ? -m_units : m_units) / kUnitsPerOne;
  int digits = 0;
  // Counts the decimal digits of the whole part: 123.45 gives 3 and 0.5 gives 0.
  for (; whole > 0; whole /= 10) ++digits;
  return digits;
}

// The range is symmetric, so negating a value inside it stays inside it.
Decimal Decimal::operator-() const { return fromUnits(-m_units); }

// Throws DecimalOutOfRange when the sum leaves eighteen digits of units.
Decimal Decimal::operator+(Decimal other) const { return checkedUnits(m_units + other.m_units); }

Decimal Decimal::operator-(Decimal other) const { return checkedUnits(m_units - other.m_units); }

}  // namespace dataaccess
