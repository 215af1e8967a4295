// Describe and value conversions of the stand-in client.
#include "standin_types.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <regex>

#include "dataaccess/names.h"
#include "oracompat/error.h"
#include "standin_codec.h"
#include "standin_lobs.h"

namespace standin {

namespace {

// Describes a column of the embedded dialect as Oracle would and moves values both ways between
// OCI buffers and dialect values. describeColumn matches the upper-cased declared type against
// number, float, date, timestamp, LOB, LONG and character forms, and falls back to the first value
// only when nothing is declared. valueOfBind reads a bind buffer by its external type. writeDefine
// fills one row of a define buffer, setting that row's indicator and length, so the define's
// indicators and lengths arrays must hold every row written. NUMBER and DATE bytes come from
// standin_codec's encodings.
constexpr sb2 kNullIndicator = -1;
// A cut value's indicator keeps its length while that fits an sb2.
constexpr std::size_t kLongestIndicatedLength = 32767;

// Reads the number after the first opening parenthesis: "VARCHAR2(30)" gives 30 and "TIMESTAMP(3)
// WITH TIME ZONE" gives 3. With no parenthesis it gives the fallback; "CHAR()" gives 0, since atoi
// finds no digits.
int lengthIn(const std::string& declared, int fallback) {
  const std::size_t open = declared.find('(');
  if (open == std::string::npos) return fallback;
  return std::atoi(declared.c_str() + open + 1);
}

}  // namespace

ColumnParameter describeColumn(const std::string& name, const std::string& declaredType,
                               const oracompat::Value& firstValue) {
  ColumnParameter column;
  column.name = name;
  const std::string declared = dataaccess::upperCase(declaredType);
  // regex_match needs the whole text to match. Group 3 is the precision and group 5 the scale,
  // which may be negative.
  static const std::regex number(R"((NUMBER|NUMERIC|DECIMAL)\s*(\(\s*(\d+)\s*(,\s*(-?\d+)\s*)?\))?)");
  std::smatch parts;
  if (std::regex_match(declared, parts, number)) {
    column.dataType = oci::SQLT_NUM;
    column.dataSize = 22;
    column.precision = static_cast<sb2>(parts[3].matched ? std::stoi(parts[3]) : 0);
    // "NUMBER(10,-2)" gives precision 10 and scale -2, and "NUMBER(5)" gives scale 0. A bare
    // NUMBER gives precision 0 and scale -127, the pair Oracle describes for a NUMBER with no
    // precision.
    column.scale = static_cast<sb1>(parts[5].matched ? std::stoi(parts[5]) : (parts[3].matched ? 0 : -127));
  } else if (declared == "INTEGER" || declared == "INT" || declared == "SMALLINT") {
    column.dataType = oci::SQLT_NUM;
    column.dataSize = 22;
    // The scale stays 0, so these read back as whole numbers.
    column.precision = 38;
  } else if (declared == "FLOAT" || declared == "REAL" || declared.starts_with("DOUBLE")) {
    // "DOUBLE" as a prefix also takes "DOUBLE PRECISION". Each of these is described as Oracle's
    // FLOAT: precision 126 and scale -127.
    column.dataType = oci::SQLT_NUM;
    column.dataSize = 22;
    column.precision = 126;
    column.scale = -127;
  } else if (declared == "BINARY_DOUBLE") {
    column.dataType = oci::SQLT_IBDOUBLE;
    column.dataSize = 8;
  } else if (declared == "BINARY_FLOAT") {
    column.dataType = oci::SQLT_IBFLOAT;
    column.dataSize = 4;
  } else if (declared == "DATE") {
    column.dataType = oci::SQLT_DAT;
    column.dataSize = 7;
  } else if (declared.starts_with("TIMESTAMP")) {
    // The scale of a TIMESTAMP is its digits of fractional seconds.
    column.scale = static_cast<sb1>(lengthIn(declared, 6));
    if (declared.ends_with("WITH LOCAL TIME ZONE")) {
      column.dataType = oci::SQLT_TIMESTAMP_LTZ;
      column.dataSize = 11;
    } else if (declared.ends_with("WITH TIME ZONE")) {
      column.dataType = oci::SQLT_TIMESTAMP_TZ;
      column.dataSize = 13;
    } else {
      column.dataType = oci::SQLT_TIMESTAMP;
      column.dataSize = 11;
    }
  } else if (declared == "CLOB" || declared == "NCLOB") {
    column.dataType = oci::SQLT_CLOB;
    column.dataSize = 4000;
  } else if (declared == "LONG") {
    // Oracle gives no size for a LONG.
    column.dataType = oci::SQLT_LNG;
  } else if (declared.starts_with("CHAR")) {
    column.dataType = oci::SQLT_AFC;
    // "CHAR(10)" gives 10 characters and a size of 10; a bare CHAR gives 1.
    column.characters = static_cast<ub2>(lengthIn(declared, 1));
    column.dataSize = column.characters;
  } else if (!declared.empty() || std::holds_alternative<std::string>(firstValue) || oracompat::isNull(firstValue)) {
    // Every other declared type is text, whatever its name. With no declared type, a text or null
    // first value is text too. "VARCHAR2(30)" is 30 wide, and an undeclared column is 4000 wide.
    column.dataType = oci::SQLT_CHR;
    column.characters = static_cast<ub2>(lengthIn(declared, 4000));
    column.dataSize = column.characters;
  } else {
    // Only an undeclared column whose first value is an integer or a double gets here, and it is
    // described as a NUMBER without precision.
    column.dataType = oci::SQLT_NUM;
    column.dataSize = 22;
    column.scale = -127;
  }
  return column;
}

oracompat::Value valueOfBind(const BindSlot& bind) {
  // An indicator of -1 means null whatever the buffer holds.
  if (bind.indicator != nullptr && *bind.indicator == -1) return oracompat::Null{};
  const auto* bytes = static_cast<const std::uint8_t*>(bind.value);
  switch (bind.dataType) {
    case oci::SQLT_VNU: {
      // The first byte is the length of the NUMBER bytes that follow it. The exact text is tried
      // as an int64 first: "42" becomes the integer 42. "-0.00734" stops parsing at the point, and
      // "1e20" decodes to 21 digits that overflow int64, so both are read again as doubles.
      const std::string text = numberText(bytes + 1, bytes[0]);
      std::int64_t integer = 0;
      const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), integer);
      if (status == std::errc() && end == text.data() + text.size()) return integer;
      double value = 0;
      std::from_chars(text.data(), text.data() + text.size(), value);
      return value;
    }
    case oci::SQLT_INT: {
      // A 4-byte buffer is read as int32 and widened; any other size is read as an int64.
      if (bind.size == 4) {
        std::int32_t value = 0;
        std::memcpy(&value, bytes, sizeof value);
        return std::int64_t{value};
      }
      std::int64_t value = 0;
      std::memcpy(&value, bytes, sizeof value);
      return value;
    }
    case oci::SQLT_BDOUBLE: {
      double value = 0;
      std::memcpy(&value, bytes, sizeof value);
      return value;
    }
    case oci::SQLT_DAT:
      return dayNumberOfDate(bytes);
    case oci::SQLT_CHR:
    case oci::SQLT_AFC:
      // A zero-length text is null, as Oracle treats an empty string. The buffer is taken by its
      // byte size, with no terminator.
      if (bind.size == 0) return oracompat::Null{};
      return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(bind.size));
    default:
      throw oracompat::Error::numbered(3115, "unsupported network datatype or representation");
  }
}

bool writeDefine(const DefineSlot& define, std::size_t row, const oracompat::Value& value) {
  // Rows lie at a stride of the define's width, so row 3 of a 22-wide buffer starts at byte 66.
  auto* slot = static_cast<std::uint8_t*>(define.value) + static_cast<std::size_t>(define.width) * row;
  // The indicator is cleared first, so a null or cut value written earlier in this row does not
  // leave its old indicator behind.
  define.indicators[row] = 0;
  if (oracompat::isNull(value)) {
    define.indicators[row] = kNullIndicator;
    define.lengths[row] = 0;
    return false;
  }
  switch (define.dataType) {
    case oci::SQLT_VNU: {
      std::string text;
      if (const auto* integer = std::get_if<std::int64_t>(&value))
        text = std::to_string(*integer);
      else if (const auto* real = std::get_if<double>(&value))
        text = shortestText(*real);
      else
        text = std::get<std::string>(value);
      // numberBytes throws ORA-01722 for text that is no number.
      const std::vector<std::uint8_t> bytes = numberBytes(text);
      slot[0] = static_cast<std::uint8_t>(bytes.size());
      std::memcpy(slot + 1, bytes.data(), bytes.size());
      // The stored form is the length byte followed by the bytes. 1 encodes as 0xC1 2, so the slot
      // gets 2 0xC1 2 and the length is 3.
      define.lengths[row] = static_cast<ub2>(bytes.size() + 1);
      return false;
    }
    case oci::SQLT_DAT: {
      const auto* real = std::get_if<double>(&value);
      const auto* integer = std::get_if<std::int64_t>(&value);
      // A DATE takes only a day number. Text throws ORA-01858, and dateBytes throws ORA-01841
      // outside the years 1 to 9999.
      if (real == nullptr && integer == nullptr)
        throw oracompat::Error::numbered(1858, "a non-numeric character was found where a numeric was expected");
      const auto date = dateBytes(real != nullptr ? *real : static_cast<double>(*integer));
      std::memcpy(slot, date.data(), date.size());
      define.lengths[row] = 7;
      return false;
    }
    case oci::SQLT_BDOUBLE: {
      const auto* integer = std::get_if<std::int64_t>(&value);
      // Integers are widened to a double.
      const double real = integer != nullptr ? static_cast<double>(*integer) : std::get<double>(value);
      std::memcpy(slot, &real, sizeof real);
      define.lengths[row] = sizeof real;
      return false;
    }
    case oci::SQLT_CLOB: {
      LobLocator* locator = nullptr;
      // The slot holds a locator pointer that the caller placed there. It is copied out byte by
      // byte rather than cast in place.
      std::memcpy(&locator, slot, sizeof locator);
      if (locator == nullptr) throw oracompat::Error::numbered(22275, "invalid LOB locator specified");
      locator->text = std::get<std::string>(value);
      // Resetting the read position means a locator reused for a later row is read from its start.
      locator->readPosition = 0;
      define.lengths[row] = sizeof locator;
      return false;
    }
    default: {
      std::string text;
      if (const auto* integer = std::get_if<std::int64_t>(&value))
        text = std::to_string(*integer);
      else if (const auto* real = std::get_if<double>(&value)) {
        // A double passes through NUMBER bytes and back, so its text is the NUMBER's decimal form.
        // 21.9 / 0.2 gives "109.49999999999999".
        const std::vector<std::uint8_t> bytes = numberBytes(shortestText(*real));
        text = numberText(bytes.data(), bytes.size());
      } else
        text = std::get<std::string>(value);
      // What does not fit is cut; the indicator keeps the whole length.
      const std::size_t copied = std::min(text.size(), static_cast<std::size_t>(define.width));
      std::memcpy(slot, text.data(), copied);
      define.lengths[row] = static_cast<ub2>(copied);
      if (copied == text.size()) return false;
      // With width 5, "abcdefgh" copies "abcde", sets the length to 5 and the indicator to 8, and
      // returns true. A cut text over 32767 bytes gets kIndicatorLengthTooLarge instead of its
      // length.
      define.indicators[row] =
          text.size() > kLongestIndicatedLength ? oci::kIndicatorLengthTooLarge : static_cast<sb2>(text.size());
      return true;
    }
  }
}

}  // namespace standin
