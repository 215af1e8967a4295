// The values a cell or a formula can hold, as a spreadsheet knows them:
// empty, number, text, logical and the seven error values; and the font
// colour of a cell.
#pragma once

#include <cstdint>
#include <string>

namespace formula {

enum class ErrorCode : std::uint8_t { Null, DivisionByZero, Value, Reference, Name, Number, NotAvailable };

enum class ValueKind : std::uint8_t { Empty, Number, Text, Logical, Error };

// Language of the texts the engine shows: error values, logicals turned into
// text, and its own messages. Formulas are read in both languages whatever it is.
enum class Language : std::uint8_t { English, Portuguese };

// A font colour of a cell.
struct Color {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Color&) const = default;
};

// A value that outlives the evaluation that produced it (results handed to
// the caller). Numbers are always finite and never -0.
struct CellValue {
  ValueKind kind = ValueKind::Empty;
  double number = 0.0;
  bool logical = false;
  ErrorCode error = ErrorCode::Value;
  std::string text;

  static CellValue ofNumber(double value) {
    CellValue result;
    result.kind = ValueKind::Number;
    result.number = value;
    return result;
  }
  static CellValue ofText(std::string value) {
    CellValue result;
    result.kind = ValueKind::Text;
    result.text = std::move(value);
    return result;
  }
  static CellValue ofLogical(bool value) {
    CellValue result;
    result.kind = ValueKind::Logical;
    result.logical = value;
    return result;
  }
  static CellValue ofError(ErrorCode code) {
    CellValue result;
    result.kind = ValueKind::Error;
    result.error = code;
    return result;
  }
};

}  // namespace formula
