// Helpers of the dialect tests: see test_database.h.
#include "support/test_database.h"

#include <sqlite3.h>

#include <atomic>
#include <cstdio>
#include <unistd.h>

#include "oracompat/number_text.h"

namespace oracompat::testing {

// The folder name joins the process id with a counter kept for the whole process, so two objects
// in one test, or two test processes running at once, get different folders. The counter is
// atomic, so constructors on different threads still draw different numbers.
TemporaryDatabase::TemporaryDatabase() {
  static std::atomic<int> counter{0};
  m_folder = std::filesystem::temp_directory_path() /
             ("oracompat-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  // Removing first clears a folder left behind by an earlier process that had the same id, so each
  // database starts empty.
  std::filesystem::remove_all(m_folder);
  std::filesystem::create_directories(m_folder);
  m_path = (m_folder / "suite.db").string();
}

TemporaryDatabase::~TemporaryDatabase() {
  // The error_code overload makes a failed removal be ignored rather than thrown out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(m_folder, ignored);
}

void executeRaw(Connection& connection, const std::string& sql) {
  char* message = nullptr;
  // sqlite3_exec runs each statement of the text in turn. On failure it may fill message with text
  // that has to be released with sqlite3_free.
  if (sqlite3_exec(connection.handle(), sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string text = message != nullptr ? message : "unknown error";
    sqlite3_free(message);
    // The failing SQL is appended so a fixture error names the statement that broke.
    throw Error(0, text + " in: " + sql);
  }
}

std::vector<Row> run(Connection& connection, const std::string& oracleText, const Binds& binds) {
  auto statement = connection.prepare(oracleText);
  for (const auto& [name, value] : binds) statement->bind(name, value);
  statement->execute();
  std::vector<Row> rows;
  // A statement that returns no rows yields an empty vector.
  if (!statement->returnsRows()) return rows;
  for (; statement->hasRow(); statement->next()) {
    Row row;
    for (int column = 0; column < statement->columnCount(); ++column) row.push_back(statement->column(column));
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string show(const Value& value) {
  if (isNull(value)) return "NULL";
  if (const auto* integer = std::get_if<std::int64_t>(&value)) return std::to_string(*integer);
  if (const auto* real = std::get_if<double>(&value)) return numberText(*real);
  // Strings are quoted, so the text '1' and the integer 1 read differently in a failure message.
  return "'" + std::get<std::string>(value) + "'";
}

std::string show(const std::vector<Row>& rows) {
  std::string text;
  for (const Row& row : rows) {
    // Rows are joined by "; " and columns by ", ". For example, the rows (1, 'a') and (NULL) show
    // as "1, 'a'; NULL".
    if (!text.empty()) text += "; ";
    for (std::size_t column = 0; column < row.size(); ++column) {
      if (column > 0) text += ", ";
      text += show(row[column]);
    }
  }
  return text;
}

}  // namespace oracompat::testing
