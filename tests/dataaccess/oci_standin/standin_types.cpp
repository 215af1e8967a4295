// Describe and value conversions of the stand-in client.
#include "standin_types.h"

#include <charconv>
#include <cstring>
#include <regex>

#include "dataaccess/names.h"
#include "dataaccess/oracle_codec.h"
#include "oracompat/error.h"

namespace standin {

namespace {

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
  static const std::regex number(R"((NUMBER|NUMERIC|DECIMAL)\s*(\(\s*(\d+)\s*(,\s*(-?\d+)\s*)?\))?)");
  std::smatch parts;
  if (std::regex_match(declared, parts, number)) {
    column.dataType = oci::SQLT_NUM;
    column.dataSize = 22;
    column.precision = static_cast<sb2>(parts[3].matched ? std::stoi(parts[3]) : 0);
    column.scale = static_cast<sb1>(parts[5].matched ? std::stoi(parts[5]) : (parts[3].matched ? 0 : -127));
  } else if (declared == "INTEGER" || declared == "INT" || declared == "SMALLINT") {
    column.dataType = oci::SQLT_NUM;
    column.dataSize = 22;
    column.precision = 38;
  } else if (declared == "FLOAT" || declared == "REAL" || declared.starts_with("DOUBLE")) {
    column.dataType = oci::SQLT_NUM;
    column.dataSize = 22;
    column.precision = 126;
    column.scale = -127;
  } else if (declared == "BINARY_DOUBLE") {
    column.dataType = oci::SQLT_IBDOUBLE;
    column.dataSize = 8;
  } else if (declared == "DATE" || declared.starts_with("TIMESTAMP")) {
    column.dataType = oci::SQLT_DAT;
    column.dataSize = 7;
  } else if (declared.starts_with("CHAR")) {
    column.dataType = oci::SQLT_AFC;
    column.characters = static_cast<ub2>(lengthIn(declared, 1));
    column.dataSize = column.characters;
  } else if (!declared.empty() || std::holds_alternative<std::string>(firstValue) || oracompat::isNull(firstValue)) {
    column.dataType = oci::SQLT_CHR;
    column.characters = static_cast<ub2>(lengthIn(declared, 4000));
    column.dataSize = column.characters;
  } else {
    column.dataType = oci::SQLT_NUM;
    column.dataSize = 22;
    column.scale = -127;
  }
  return column;
}

oracompat::Value valueOfBind(const BindSlot& bind) {
  if (bind.indicator != nullptr && *bind.indicator == -1) return oracompat::Null{};
  const auto* bytes = static_cast<const std::uint8_t*>(bind.value);
  switch (bind.dataType) {
    case oci::SQLT_VNU: {
      if (const auto integer = dataaccess::varnumToInteger(bytes)) return *integer;
      const std::string text = dataaccess::varnumToText(bytes);
      double value = 0;
      std::from_chars(text.data(), text.data() + text.size(), value);
      return value;
    }
    case oci::SQLT_INT: {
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
      return dataaccess::dateToDayNumber(bytes);
    case oci::SQLT_CHR:
    case oci::SQLT_AFC:
      if (bind.size == 0) return oracompat::Null{};
      return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(bind.size));
    default:
      throw oracompat::Error::numbered(3115, "unsupported network datatype or representation");
  }
}

void writeDefine(const DefineSlot& define, std::size_t row, const oracompat::Value& value) {
  auto* slot = static_cast<std::uint8_t*>(define.value) + static_cast<std::size_t>(define.width) * row;
  define.indicators[row] = 0;
  if (oracompat::isNull(value)) {
    define.indicators[row] = -1;
    define.lengths[row] = 0;
    return;
  }
  switch (define.dataType) {
    case oci::SQLT_VNU: {
      dataaccess::OracleVarnum varnum{};
      if (const auto* integer = std::get_if<std::int64_t>(&value)) {
        varnum = dataaccess::varnumFromInteger(*integer);
      } else if (const auto* real = std::get_if<double>(&value)) {
        varnum = dataaccess::varnumFromDouble(*real);
      } else {
        varnum = dataaccess::varnumFromText(std::get<std::string>(value));
      }
      std::memcpy(slot, varnum.data(), varnum.size());
      define.lengths[row] = static_cast<ub2>(varnum[0] + 1);
      return;
    }
    case oci::SQLT_DAT: {
      const auto* real = std::get_if<double>(&value);
      const auto* integer = std::get_if<std::int64_t>(&value);
      if (real == nullptr && integer == nullptr)
        throw oracompat::Error::numbered(1858, "a non-numeric character was found where a numeric was expected");
      const auto date = dataaccess::dateFromDayNumber(real != nullptr ? *real : static_cast<double>(*integer));
      std::memcpy(slot, date.data(), date.size());
      define.lengths[row] = 7;
      return;
    }
    case oci::SQLT_BDOUBLE: {
      const auto* integer = std::get_if<std::int64_t>(&value);
      const double real = integer != nullptr ? static_cast<double>(*integer) : std::get<double>(value);
      std::memcpy(slot, &real, sizeof real);
      define.lengths[row] = sizeof real;
      return;
    }
    default: {
      std::string text;
      if (const auto* integer = std::get_if<std::int64_t>(&value))
        text = std::to_string(*integer);
      else if (const auto* real = std::get_if<double>(&value))
        text = dataaccess::varnumToText(dataaccess::varnumFromDouble(*real).data());
      else
        text = std::get<std::string>(value);
      if (text.size() > static_cast<std::size_t>(define.width)) {
        throw oracompat::Error::numbered(1406, "fetched column value was truncated");
      }
      std::memcpy(slot, text.data(), text.size());
      define.lengths[row] = static_cast<ub2>(text.size());
      return;
    }
  }
}

}  // namespace standin
