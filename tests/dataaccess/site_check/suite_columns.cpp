// The development schema's columns as the expectation, and the comparison of
// a server's describe with them through the type map (the module sees a
// column only through the field type the map gives it).
#include "site_check/suite_columns.h"

#include <sqlite3.h>

#include <memory>
#include <stdexcept>

#include "dataaccess/names.h"
#include "dataaccess/type_map.h"
#include "oracompat/connection.h"
#include "suitedb/schema.h"

namespace sitecheck {

namespace {

using dataaccess::FieldDef;
using dataaccess::FieldType;

// The three kinds compareColumn compares first: a column read as another kind is a Fail, while
// differences within one kind are at most a Check.
enum class Kind { Number, Text, DateTime };

Kind kindOf(FieldType type) {
  switch (type) {
    case FieldType::Text:
      return Kind::Text;
    case FieldType::DateTime:
      return Kind::DateTime;
    // Every field type other than text and date-time counts as a number, so NUMBER(8) (32-bit)
    // against NUMBER(10) (decimal) differs in type but not in kind.
    default:
      return Kind::Number;
  }
}

// NUMBER(10,0) and NUMBER(10) are one type.
std::string canonicalType(const std::string& declared) {
  std::string upper = dataaccess::upperCase(declared);
  const std::size_t zeroScale = upper.find(",0)");
  // Removes ",0" only from NUMBER types: "NUMBER(10,0)" becomes "NUMBER(10)", while "NUMBER(14,4)"
  // has no ",0)" and stays as it is.
  if (upper.rfind("NUMBER(", 0) == 0 && zeroScale != std::string::npos) upper.erase(zeroScale, 2);
  return upper;
}

bool isLongText(const std::string& declared) {
  const std::string upper = dataaccess::upperCase(declared);
  // Only these three get the long-text verdict; a VARCHAR2 of any width is judged by its size.
  return upper == "CLOB" || upper == "NCLOB" || upper == "LONG";
}

std::string describeField(const FieldDef& field) {
  std::string text = dataaccess::fieldTypeName(field.type);
  // A text of size 0, as the type map gives for CLOB, shows no size; a decimal shows its scale
  // after its type name, for example " with 4 decimals".
  if (field.type == FieldType::Text && field.size > 0) text += "(" + std::to_string(field.size) + ")";
  if (field.type == FieldType::Decimal) text += " with " + std::to_string(field.scale) + " decimals";
  return text;
}

std::string subjectOf(const ExpectedColumn& expected) {
  return "describe " + expected.schema + "." + expected.table + "." + expected.column;
}

}  // namespace

std::vector<ExpectedColumn> expectedSuiteColumns() {
  sqlite3* opened = nullptr;
  if (sqlite3_open(":memory:", &opened) != SQLITE_OK) throw std::runtime_error("no in-memory database");
  // From here the handle is closed on every path, including the throw for an object whose columns
  // cannot be read.
  std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(opened, &sqlite3_close);
  // The views name the session's user; here no session runs them.
  sqlite3_create_function(
      db.get(), "suitedb_session_user", 0, SQLITE_UTF8, nullptr,
      [](sqlite3_context* context, int, sqlite3_value**) { sqlite3_result_null(context); }, nullptr, nullptr);
  // The session-user function must already be registered here, before the schema is built and its
  // views are described below.
  suitedb::createSchema(db.get());
  std::vector<ExpectedColumn> columns;
  for (const suitedb::SchemaObject& object : suitedb::schemaObjects()) {
    // Each object is read under the name oracompat::mappedName gives it in SQLite, but recorded
    // under its own schema and name.
    const std::string pragma = "PRAGMA table_info(\"" + oracompat::mappedName(object.schema, object.name) + "\")";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db.get(), pragma.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      throw std::runtime_error("cannot read the columns of " + object.schema + "." + object.name);
    }
    // table_info yields one row per column in declared order: column 1 is the name, column 2 the
    // declared type; a NULL for either is recorded as empty text.
    while (sqlite3_step(statement) == SQLITE_ROW) {
      const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
      const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
      columns.push_back({object.schema, object.name, dataaccess::upperCase(name != nullptr ? name : ""),
                         dataaccess::upperCase(type != nullptr ? type : "")});
    }
    sqlite3_finalize(statement);
  }
  return columns;
}

ReportLine compareColumn(const ExpectedColumn& expected, const std::string& serverType) {
  // Starts as Ok with the server's type as the detail, which is the verdict when the two types
  // match.
  ReportLine line{Status::Ok, subjectOf(expected), serverType};
  // An empty server type means the server has no such column, which is a Fail whatever the
  // development schema declares.
  if (serverType.empty()) {
    line.status = Status::Fail;
    line.detail = "the server has no such column (the development database declares " +
                  (expected.declaredType.empty() ? std::string("it") : expected.declaredType) + ")";
    return line;
  }
  const std::string server = dataaccess::upperCase(serverType);
  // An empty declared type (a view's computed column) accepts whatever the server reports; equal
  // canonical types, like "NUMBER(10,0)" against "NUMBER(10)", need no further look.
  if (expected.declaredType.empty() || canonicalType(server) == canonicalType(expected.declaredType)) return line;
  const auto serverField = dataaccess::fieldDefForDeclaredType(server);
  const auto expectedField = dataaccess::fieldDefForDeclaredType(expected.declaredType);
  const std::string versus = server + ", development database " + expected.declaredType;
  // A type the map cannot place, such as BLOB, leaves the field type to the values, so the verdict
  // is only a Check.
  if (!serverField || !expectedField) {
    line.status = Status::Check;
    line.detail = versus + ": the module decides this column's type by its values";
    return line;
  }
  // For example, NUMBER(8) on the development database against VARCHAR2(8) on the server: number
  // against text, so a Fail.
  if (kindOf(serverField->type) != kindOf(expectedField->type)) {
    line.status = Status::Fail;
    line.detail = versus + ": the module would read " + describeField(*serverField) + " where it expects " +
                  describeField(*expectedField);
    return line;
  }
  if (serverField->type == FieldType::Text) {
    // Tested before the size, since CLOB maps to size 0 and would otherwise be judged narrower
    // than VARCHAR2(4000); VARCHAR2(60) against an expected 40 falls through to Ok.
    if (isLongText(server)) {
      line.status = Status::Check;
      line.detail = versus + ": a long text, read whole through the driver's long-value path";
    } else if (serverField->size < expectedField->size) {
      line.status = Status::Check;
      line.detail = versus + ": narrower, values over " + std::to_string(serverField->size) +
                    " characters cannot be stored";
    } else {
      line.detail = versus + ": " + describeField(*serverField);
    }
    return line;
  }
  // Only numbers and dates get here. NUMBER against NUMBER(14,4) is a float against a decimal with
  // 4, so a Check; NUMBER(12,4) against NUMBER(14,4) is a decimal with 4 both times, and precision
  // is not compared, so Ok.
  if (serverField->type != expectedField->type || serverField->scale != expectedField->scale) {
    line.status = Status::Check;
    line.detail = versus + ": read as " + describeField(*serverField) + " instead of " + describeField(*expectedField);
    return line;
  }
  line.detail = versus + ": read alike, as " + describeField(*serverField);
  return line;
}

}  // namespace sitecheck
