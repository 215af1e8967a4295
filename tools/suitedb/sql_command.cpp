// suitedb sql: runs one statement or PL/SQL block in the Oracle dialect on a
// development database, through the module's own data-access layer and
// session steps (role, language settings, company), and prints each result row
// as one JSON object per line.
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "commands.h"
#include "database_password.h"
#include "dataaccess/date_time.h"
#include "dataaccess/query.h"
#include "session/connection_text.h"
#include "session/global_library.h"
#include "suitedb/suite_database.h"

namespace suitedbtool {

namespace {

// Kept apart from other invalid_argument errors so that only command-line mistakes get status 2.
// An invalid_argument thrown by the data-access layer reaches the general handler and gives status
// 1.
class UsageError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

struct SqlArguments {
  std::string path;
  std::string statement;
  std::vector<std::pair<std::string, std::string>> binds;
  std::string user = suitedb::defaultUser;
  bool userGiven = false;
  std::optional<std::string> password;  // from --password
};

// Options may come anywhere. The positional arguments, in the order given, must be exactly the
// FILE and then the STATEMENT.
SqlArguments parseArguments(const std::vector<std::string>& arguments) {
  SqlArguments parsed;
  std::vector<std::string> positional;
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::string& argument = arguments[index];
    if (argument != "--bind" && argument != "--user" && argument != "--password") {
      // A statement may start with a "--" comment, but never without a blank.
      if (argument.rfind("--", 0) == 0 && argument.find_first_of(" \t\n") == std::string::npos) {
        throw UsageError("unknown option " + argument);
      }
      positional.push_back(argument);
      continue;
    }
    if (index + 1 >= arguments.size()) {
      throw UsageError(argument + " needs a value");
    }
    const std::string& value = arguments[++index];
    if (argument == "--user") {
      parsed.user = value;
      parsed.userGiven = true;
    } else if (argument == "--password") {
      parsed.password = value;
    } else {
      const std::size_t equals = value.find('=');
      // Splits at the first '=': "A=b=c" binds "b=c" to A, "=5" is refused for its empty name, and
      // "A=" binds an empty text.
      if (equals == std::string::npos || equals == 0) {
        throw UsageError("--bind needs NAME=VALUE, not '" + value + "'");
      }
      parsed.binds.emplace_back(value.substr(0, equals), value.substr(equals + 1));
    }
  }
  if (positional.size() != 2) {
    throw UsageError("give the database FILE and one STATEMENT");
  }
  parsed.path = positional[0];
  parsed.statement = positional[1];
  return parsed;
}

// from_chars refuses a leading '+', so one is skipped first ("+2.5" reads as 2.5). The whole text
// must then parse. "inf", "nan" and out-of-range values such as "1e999" are rejected, so they bind
// as text.
bool isNumber(const std::string& text, double& number) {
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  if (begin != end && *begin == '+') {
    ++begin;
  }
  const auto [stop, error] = std::from_chars(begin, end, number);
  return !text.empty() && error == std::errc() && stop == end && std::isfinite(number);
}

// NAME=VALUE: null; a number (float); date:YYYY-MM-DD[ HH:MM[:SS]]; text:ANY
// for a text that would read as something else; anything else is text.
void bindValue(dataaccess::Param& parameter, const std::string& value) {
  double number = 0;
  // The match is exact: "NULL" binds as the four-letter text.
  if (value == "null") {
    parameter.clear();
  } else if (value.rfind("text:", 0) == 0) {
    // The prefix is removed, so "text:null" binds the text "null" and "text:12" binds "12".
    parameter.setAsString(value.substr(5));
  } else if (value.rfind("date:", 0) == 0) {
    base::DateTimeParts parts;
    const int read = std::sscanf(value.c_str() + 5, "%d-%d-%d %d:%d:%d", &parts.year, &parts.month, &parts.day,
                                 &parts.hour, &parts.minute, &parts.second);
    // sscanf returns how many fields it filled: 3 for a bare date, 5 with HH:MM, 6 with seconds.
    // An hour without minutes gives 4 and is refused.
    if (read != 3 && read != 5 && read != 6) {
      throw UsageError("a date bind is date:YYYY-MM-DD[ HH:MM[:SS]], not '" + value + "'");
    }
    parameter.setAsDateTime(dataaccess::encodeCheckedDateTime(parts));
  } else if (isNumber(value, number)) {
    parameter.setAsFloat(number);
  } else {
    parameter.setAsString(value);
  }
}

// Queries open; everything else (DML, blocks, SET ROLE) is executed.
bool returnsRows(const std::string& statement) {
  std::size_t at = 0;
  while (at < statement.size()) {
    if (std::isspace(static_cast<unsigned char>(statement[at])) || statement[at] == '(') {
      ++at;
    } else if (statement.compare(at, 2, "--") == 0) {
      at = statement.find('\n', at);
    } else if (statement.compare(at, 2, "/*") == 0) {
      const std::size_t close = statement.find("*/", at + 2);
      at = close == std::string::npos ? close : close + 2;
    } else {
      break;
    }
  }
  if (at >= statement.size()) {
    return false;
  }
  std::string keyword;
  // The keyword ends at the first non-letter, so "SELECT*" still reads as SELECT.
  for (; at < statement.size() && std::isalpha(static_cast<unsigned char>(statement[at])); ++at) {
    keyword += static_cast<char>(std::toupper(static_cast<unsigned char>(statement[at])));
  }
  return keyword == "SELECT" || keyword == "WITH";
}

std::string jsonString(const std::string& text) {
  std::string quoted = "\"";
  for (const char character : text) {
    switch (character) {
      case '"': quoted += "\\\""; break;
      case '\\': quoted += "\\\\"; break;
      case '\n': quoted += "\\n"; break;
      case '\r': quoted += "\\r"; break;
      case '\t': quoted += "\\t"; break;
      default:
        if (static_cast<unsigned char>(character) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(character));
          quoted += escaped;
        } else {
          quoted += character;
        }
    }
  }
  return quoted + "\"";
}

std::string jsonNumber(double number) {
  // JSON has no infinity or NaN, so they are written as null.
  if (!std::isfinite(number)) {
    return "null";
  }
  char buffer[32];
  // Without a format argument, to_chars writes the shortest text that reads back as the same
  // double: 0.1 prints as "0.1". Such text always fits in 32 characters.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
  return std::string(buffer, result.ptr);
}

std::string jsonDateTime(double dateTime) {
  const base::DateTimeParts parts = base::decodeDateTime(dateTime);
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", parts.year, parts.month, parts.day,
                parts.hour, parts.minute, parts.second);
  std::string text = buffer;
  // Milliseconds are appended only when they are nonzero: 250 ms adds ".250", and a whole second
  // stays at HH:MM:SS.
  if (parts.millisecond != 0) {
    std::snprintf(buffer, sizeof buffer, ".%03d", parts.millisecond);
    text += buffer;
  }
  return jsonString(text);
}

std::string jsonValue(const dataaccess::Field& field) {
  const dataaccess::Value value = field.value();
  if (dataaccess::isNull(value)) {
    return "null";
  }
  // Date-times are held as doubles, so this check has to come before the double branch; otherwise
  // they would print as bare numbers.
  if (field.type() == dataaccess::FieldType::DateTime) {
    return jsonDateTime(std::get<double>(value));
  }
  if (const auto* integer = std::get_if<std::int64_t>(&value)) {
    return std::to_string(*integer);
  }
  if (const auto* real = std::get_if<double>(&value)) {
    return jsonNumber(*real);
  }
  if (const auto* decimal = std::get_if<dataaccess::Decimal>(&value)) {
    // Decimals are written unquoted with a full stop as the separator, keeping their exact digits.
    return decimal->toString('.');
  }
  return jsonString(std::get<std::string>(value));
}

void printRows(dataaccess::Query& query) {
  // Each row is built into one complete line before it is written. Keys follow field order, and
  // two columns with the same name give a repeated key.
  for (query.first(); !query.eof(); query.next()) {
    std::string line = "{";
    for (int index = 0; index < query.fieldCount(); ++index) {
      const dataaccess::Field& field = query.field(index);
      if (index > 0) {
        line += ", ";
      }
      line += jsonString(field.name()) + ": " + jsonValue(field);
    }
    std::cout << line << "}\n";
  }
}

}  // namespace

int runSql(const std::vector<std::string>& arguments) {
  try {
    const SqlArguments parsed = parseArguments(arguments);
    session::TGlobal_Library library;
    session::ConnectionText connectionText;
    connectionText.serverName = parsed.path;
    connectionText.userName = parsed.user;
    // The password is settled before any connection attempt, so a missing one ends with status 2
    // without touching the database.
    connectionText.password = databasePassword(parsed.password, parsed.userGiven, parsed.user);
    library.configureConnection(connectionText);
    library.DBXConnection().open();
    dataaccess::Query query(library.DBXConnection());
    query.sql().setText(parsed.statement);
    // Binds are applied after the statement text is set, in the order they were given on the
    // command line.
    for (const auto& [name, value] : parsed.binds) {
      bindValue(query.paramByName(name), value);
    }
    // The choice rests only on the first keyword. Anything else is executed and prints no rows.
    if (returnsRows(parsed.statement)) {
      query.open();
      printRows(query);
    } else {
      query.execute();
    }
    return 0;
  } catch (const MissingPassword& error) {
    std::cerr << "suitedb sql: " << error.what() << "\n";
    return 2;
  } catch (const UsageError& error) {
    std::cerr << "suitedb sql: " << error.what() << "\n";
    return 2;
  } catch (const std::exception& error) {
    std::cerr << "suitedb sql: " << error.what() << "\n";
    return 1;
  }
}

}  // namespace suitedbtool
