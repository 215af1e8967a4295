// Select-list columns of the Oracle driver: describe to define, slot to value.
#include "dataaccess/oracle_columns.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

#include "dataaccess/oracle_codec.h"
#include "dataaccess/errors.h"

namespace dataaccess {

namespace {

// UTF-8 needs up to four bytes per character of a character column.
constexpr oci::sb4 kBytesPerCharacter = 4;
// Caps a character column's slot however long its declared length: VARCHAR2(10000) would ask for
// 40000 bytes and gets 32767.
constexpr oci::sb4 kLongestText = 32767;
// A define reports lengths in a ub2: no LONG value beyond this can be told
// apart from a cut one.
constexpr oci::sb4 kLongestLong = 65535;
// A NUMBER whose describe gives this scale is named FLOAT by numberTypeName instead of
// NUMBER(p,s).
constexpr oci::sb1 kFloatScale = -127;

// Precision 0 is an unconstrained NUMBER; otherwise both figures go into the name, so precision 14
// with scale 4 gives "NUMBER(14,4)".
std::string numberTypeName(oci::sb2 precision, oci::sb1 scale) {
  if (precision == 0) return "NUMBER";
  if (scale == kFloatScale) return "FLOAT";
  return "NUMBER(" + std::to_string(precision) + "," + std::to_string(scale) + ")";
}

}  // namespace

bool hasCharacterLength(oci::ub2 dataType) { return dataType == oci::SQLT_CHR || dataType == oci::SQLT_AFC; }

OracleColumnLayout layoutForDescribedColumn(oci::ub2 dataType, oci::ub2 dataSize, oci::sb2 precision, oci::sb1 scale,
                                            oci::ub2 characters) {
  OracleColumnLayout layout;
  switch (dataType) {
    case oci::SQLT_NUM:
      layout.kind = OracleColumnKind::Number;
      layout.declaredType = numberTypeName(precision, scale);
      // Only a declared precision with a positive scale is read as text: NUMBER(14,4) keeps
      // "1234.5678" exact, while NUMBER and NUMBER(10,0) come as integers or doubles.
      layout.exactDecimal = precision != 0 && scale > 0;
      layout.externalType = oci::SQLT_VNU;
      layout.width = static_cast<oci::sb4>(oci::kVarnumSize);
      return layout;
    case oci::SQLT_DAT:
    case oci::SQLT_TIMESTAMP:
    case oci::SQLT_TIMESTAMP_TZ:
    case oci::SQLT_TIMESTAMP_LTZ:
      layout.kind = OracleColumnKind::Date;
      // All three timestamp types report the declared type TIMESTAMP and are fetched in the
      // seven-byte DATE form, like a DATE.
      layout.declaredType = dataType == oci::SQLT_DAT ? "DATE" : "TIMESTAMP";
      layout.externalType = oci::SQLT_DAT;
      layout.width = static_cast<oci::sb4>(oci::kDateSize);
      return layout;
    case oci::SQLT_IBDOUBLE:
    // A BINARY_FLOAT is fetched as an eight-byte double too and reports BINARY_DOUBLE.
    case oci::SQLT_IBFLOAT:
      layout.kind = OracleColumnKind::Double;
      layout.declaredType = "BINARY_DOUBLE";
      layout.externalType = oci::SQLT_BDOUBLE;
      layout.width = sizeof(double);
      return layout;
    case oci::SQLT_CLOB:
      layout.kind = OracleColumnKind::Clob;
      layout.declaredType = "CLOB";
      layout.externalType = oci::SQLT_CLOB;
      // The slot holds only a locator pointer; the text is read afterwards through readClob.
      layout.width = sizeof(oci::OCILobLocator*);
      return layout;
    case oci::SQLT_LNG:
      layout.kind = OracleColumnKind::Text;
      layout.declaredType = "LONG";
      layout.externalType = oci::SQLT_LNG;
      layout.width = kLongestLong;
      return layout;
    // Any other internal type falls through to a text column fetched as SQLT_CHR.
    default:
      break;
  }
  // The length in characters wins over the byte size when describe gives one, and it is what the
  // declared type shows.
  const oci::sb4 length = characters != 0 ? characters : dataSize;
  layout.kind = OracleColumnKind::Text;
  layout.declaredType = dataType == oci::SQLT_AFC ? "CHAR(" + std::to_string(length) + ")"
                                                  : "VARCHAR2(" + std::to_string(length) + ")";
  layout.externalType = oci::SQLT_CHR;
  // Four bytes per character, kept between 1 and kLongestText: VARCHAR2(40) gets 160 bytes, and a
  // length of 0 still gets 1.
  layout.width = std::clamp(length * kBytesPerCharacter, 1, kLongestText);
  return layout;
}

DriverValue fetchedValue(const OracleColumnLayout& layout, const std::uint8_t* slot, oci::ub2 length) {
  switch (layout.kind) {
    case OracleColumnKind::Number: {
      // A whole value that fits in 64 bits comes as an integer (42 in NUMBER(10,0) gives 42);
      // anything else goes through its decimal text, which an exact decimal returns as it is and
      // other columns parse into a double (12.5 in a plain NUMBER gives 12.5).
      if (!layout.exactDecimal) {
        if (const auto integer = varnumToInteger(slot)) return *integer;
      }
      std::string text = varnumToText(slot);
      if (layout.exactDecimal) return text;
      double value = 0;
      std::from_chars(text.data(), text.data() + text.size(), value);
      return value;
    }
    case OracleColumnKind::Date:
      return dateToDayNumber(slot);
    case OracleColumnKind::Double: {
      double value = 0;
      // memcpy reads the double's eight bytes from the slot without casting the byte pointer.
      std::memcpy(&value, slot, sizeof value);
      return value;
    }
    case OracleColumnKind::Text:
      // The text is taken by the byte count the define reported for this row, not up to a
      // terminator.
      return std::string(reinterpret_cast<const char*>(slot), length);
    case OracleColumnKind::Clob:
      break;
  }
  // Reached only for a CLOB, whose value the statement keeps as text read from its locator.
  throw DatabaseError(0, "a CLOB is read through its locator, not from its define");
}

DatabaseError cutValueError(const std::string& columnName, oci::sb2 indicator, oci::sb4 width) {
  // A positive indicator is the value's full length, giving "of 70000 bytes"-style text only below
  // 32768; otherwise the message only says it exceeds 32767 bytes.
  const std::string length = indicator > 0 ? "of " + std::to_string(indicator) + " bytes"
                                           : "longer than " + std::to_string(std::numeric_limits<oci::sb2>::max()) +
                                                 " bytes";
  return DatabaseError::numbered(oci::kTruncatedFetchCode,
                                    "column " + columnName + " holds a value " + length +
                                        ", more than the " + std::to_string(width) +
                                        " bytes it can be fetched with; it was not read");
}

}  // namespace dataaccess
