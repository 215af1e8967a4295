// Exact decimal numbers with four decimal places, the form in which prices of
// NUMBER(14,4) columns travel (reference and previous prices of the worksheet).
//
// A Decimal holds the value times 10,000 as a 64-bit integer, so 12.3456 is kept
// as 123456 and never passes through a binary fraction. Conversions:
//   Decimal::parse("12.3456")       exact; more than 4 decimals round half away from zero
//   Decimal::fromDouble(12.3456)    from the double's shortest decimal text, so the
//                                   nearest double of 12.3456 gives exactly 12.3456
//   price.toDouble()                the double nearest to the exact value
//   price.toString(',')             "12,3456"; trailing zeros dropped ("12,5", "12")
// Failures (not a number, out of range, NaN or infinity) raise ConversionError.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dataaccess {

class Decimal {
 public:
  static constexpr int kScale = 4;
  static constexpr std::int64_t kUnitsPerOne = 10000;

  constexpr Decimal() = default;
  static constexpr Decimal fromUnits(std::int64_t units) {
    Decimal result;
    result.m_units = units;
    return result;
  }
  static Decimal fromInteger(std::int64_t value);
  static Decimal fromDouble(double value);
  // Text with an optional sign, digits and at most one decimalSeparator;
  // surrounding blanks are ignored.
  static Decimal parse(std::string_view text, char decimalSeparator = '.');
  static std::optional<Decimal> tryParse(std::string_view text, char decimalSeparator = '.');

  std::int64_t units() const { return m_units; }
  double toDouble() const;
  std::string toString(char decimalSeparator = '.') const;
  // Digits before the decimal separator (0 for values below 1), for precision checks.
  int integerDigits() const;

  Decimal operator-() const;
  Decimal operator+(Decimal other) const;
  Decimal operator-(Decimal other) const;
  friend bool operator==(Decimal, Decimal) = default;
  friend std::strong_ordering operator<=>(Decimal, Decimal) = default;

 private:
  std::int64_t m_units = 0;
};

}  // namespace dataaccess
