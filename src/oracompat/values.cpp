// Moving Values in and out of SQLite, and turning SQLite failures into the
// errors Oracle gives for the same fault.
#include <sqlite3.h>

#include <cstring>
#include <string_view>

#include "oracompat/connection_impl.h"
#include "oracompat/file_errors.h"

namespace oracompat {

// The text pointer is taken before the byte count so the count measures that text; a BLOB becomes
// a string of its bytes, and any other type gives Null.
Value readValue(sqlite3_value* value) {
  switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
      return static_cast<std::int64_t>(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
      return sqlite3_value_double(value);
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
      return std::string(text, static_cast<std::size_t>(sqlite3_value_bytes(value)));
    }
    default:
      return Null{};
  }
}

std::vector<Value> readValues(int count, sqlite3_value** values) {
  std::vector<Value> read;
  read.reserve(static_cast<std::size_t>(count));
  for (int index = 0; index < count; ++index) read.push_back(readValue(values[index]));
  return read;
}

// Matches only on the same type and value: integer 1 and real 1.0 differ, a BLOB equals a string
// of the same bytes, a NaN never matches, and a count unequal to the list's size fails.
bool sameValues(int count, sqlite3_value** arguments, const std::vector<Value>& values) {
  if (count < 0 || values.size() != static_cast<std::size_t>(count)) return false;
  for (std::size_t index = 0; index < values.size(); ++index) {
    sqlite3_value* argument = arguments[index];
    const Value& value = values[index];
    switch (sqlite3_value_type(argument)) {
      case SQLITE_INTEGER: {
        const auto* integer = std::get_if<std::int64_t>(&value);
        if (integer == nullptr || *integer != sqlite3_value_int64(argument)) return false;
        break;
      }
      case SQLITE_FLOAT: {
        const auto* real = std::get_if<double>(&value);
        if (real == nullptr || !(*real == sqlite3_value_double(argument))) return false;
        break;
      }
      case SQLITE_TEXT:
      case SQLITE_BLOB: {
        const auto* text = std::get_if<std::string>(&value);
        if (text == nullptr) return false;
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(argument));
        if (std::string_view(bytes, static_cast<std::size_t>(sqlite3_value_bytes(argument))) != *text) return false;
        break;
      }
      default:
        if (!std::holds_alternative<Null>(value)) return false;
    }
  }
  return true;
}

// Both Null and the empty string give SQL NULL; SQLITE_TRANSIENT has SQLite copy the text, so
// value need not outlive the call.
void resultValue(sqlite3_context* context, const Value& value) {
  if (const auto* integer = std::get_if<std::int64_t>(&value)) {
    sqlite3_result_int64(context, *integer);
  } else if (const auto* real = std::get_if<double>(&value)) {
    sqlite3_result_double(context, *real);
  } else if (const auto* text = std::get_if<std::string>(&value); text != nullptr && !text->empty()) {
    sqlite3_result_text(context, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
  } else {
    sqlite3_result_null(context);  // Oracle: the empty string is NULL
  }
}

// Same mapping as resultValue, for SQLite's 1-based parameter index.
void bindValue(sqlite3_stmt* statement, int index, const Value& value) {
  if (const auto* integer = std::get_if<std::int64_t>(&value)) {
    sqlite3_bind_int64(statement, index, *integer);
  } else if (const auto* real = std::get_if<double>(&value)) {
    sqlite3_bind_double(statement, index, *real);
  } else if (const auto* text = std::get_if<std::string>(&value); text != nullptr && !text->empty()) {
    sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
  } else {
    sqlite3_bind_null(statement, index);  // Oracle: the empty string is NULL
  }
}

namespace {

bool contains(const char* message, const char* part) { return std::strstr(message, part) != nullptr; }

// ORA-00904 names the identifier as Oracle prints it, each part quoted:
// "P"."NOME_ERRADO".
Error invalidIdentifier(std::string_view name) {
  std::string quoted = "\"";
  // The name is the rest of SQLite's message after its prefix; without a dot it gets one pair of
  // quotes, so X gives "X".
  for (const char character : name) quoted += character == '.' ? std::string("\".\"") : std::string(1, character);
  return Error::numbered(904, quoted + "\": invalid identifier");
}

}  // namespace

// Precedence: an error left in pendingError is returned and cleared, so it is reported once; then
// a fault of the main database file; then constraint codes; then the text of SQLite's message;
// else code 0 with that message.
Error Connection::Impl::failure(int resultCode) {
  if (pendingError) {
    Error error = *pendingError;
    pendingError.reset();
    return error;
  }
  // A database with no main file name passes an empty string to databaseFileError.
  const char* file = sqlite3_db_filename(db, "main");
  if (auto fileError = databaseFileError(resultCode, file != nullptr ? file : "")) return *fileError;
  // Copied because later SQLite calls may invalidate the pointer sqlite3_errmsg returns.
  const std::string message = sqlite3_errmsg(db);
  const char* text = message.c_str();
  switch (resultCode) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
      return Error::numbered(1, "unique constraint violated (" + message + ")");
    case SQLITE_CONSTRAINT_NOTNULL:
      return Error::numbered(1400, "cannot insert NULL (" + message + ")");
    case SQLITE_CONSTRAINT_FOREIGNKEY:
      return Error::numbered(2291, "integrity constraint violated (" + message + ")");
    default:
      break;
  }
  if (contains(text, "no such table")) return Error::numbered(942, "table or view does not exist (" + message + ")");
  // For "no such column: T.X" the ORA-00904 text is "T"."X": invalid identifier.
  for (const char* prefix : {"no such column: ", "has no column named "}) {
    if (const char* column = std::strstr(text, prefix)) return invalidIdentifier(column + std::strlen(prefix));
  }
  return Error(0, message);
}

}  // namespace oracompat
