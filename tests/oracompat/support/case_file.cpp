/*
 * Reads the dialect case files into SqlCase records and judges a statement's outcome against them.
 * readCaseFiles gathers the folder's .sql files in sorted path order and hands each to readFile.
 * readFile works line by line: a "-- case" header opens a record, "--" directives fill in its
 * binds, expected rows or error, and plain lines build up the statement, or the check query once
 * "-- then" has been seen. A lambda named close validates each finished record and stores it.
 * installCaseTables loads the data the cases read. mismatch returns empty text when an outcome
 * agrees with its case, else a description of the difference.
 */
#include "support/case_file.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "pricing/statements/atualiza_preco_statement.h"
#include "pricing/statements/worksheet_statement.h"
#include "support/pricing_fixture.h"

namespace oracompat::testing {
namespace {

// Every line is followed by '\n', including the last one. No lines gives an empty string.
template <typename Lines>
std::string joinedLines(const Lines& lines) {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += '\n';
  }
  return text;
}

// The product's own long statements are named, not copied, so the cases
// follow them when they change.
std::string namedStatement(const std::string& name) {
  // An unknown name throws std::invalid_argument, which readFile turns into an error carrying the
  // file name and line number.
  if (name == "worksheet") return joinedLines(pricing::kWorksheetStatementLines);
  if (name == "product_list") return joinedLines(pricing::kAtualizaPrecoStatementLines);
  throw std::invalid_argument("unknown statement " + name);
}

// NULL, 'text' (quotes doubled inside), an integer, or a real written with a
// full stop or an exponent.
Value bindValue(const std::string& text) {
  // Only the exact text NULL is a null. The quoted form must open and close with a quote, and a
  // doubled quote inside becomes one. For 'a''b', the loop appends a, then one quote, skips the
  // second quote, then appends b, giving a'b.
  if (text == "NULL") return Null{};
  if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'') {
    std::string value;
    for (std::size_t index = 1; index + 1 < text.size(); ++index) {
      value += text[index];
      if (text[index] == '\'') ++index;
    }
    return value;
  }
  const char* end = text.data() + text.size();
  // Text with no '.', 'e' or 'E' must parse in full as a 64-bit integer, so 12x or a value out of
  // range falls through to the throw. Any other text must parse in full as a double.
  if (text.find_first_of(".eE") == std::string::npos) {
    std::int64_t integer = 0;
    const auto parsed = std::from_chars(text.data(), end, integer);
    if (parsed.ec == std::errc() && parsed.ptr == end) return integer;
  } else {
    double real = 0;
    const auto parsed = std::from_chars(text.data(), end, real);
    if (parsed.ec == std::errc() && parsed.ptr == end) return real;
  }
  throw std::invalid_argument("not a bind value: " + text);
}

// rfind starting at position 0 can only match at the start, so this is a prefix test.
bool startsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

// Trailing newlines are stripped from both the statement and the check, so what is stored ends at
// its last real line. A case with no statement text is rejected, even if it has a check.
void finish(SqlCase& sqlCase, std::vector<SqlCase>& cases) {
  while (!sqlCase.text.empty() && sqlCase.text.back() == '\n') sqlCase.text.pop_back();
  while (!sqlCase.check.empty() && sqlCase.check.back() == '\n') sqlCase.check.pop_back();
  if (sqlCase.text.empty()) throw std::invalid_argument("case " + sqlCase.name + " has no statement");
  cases.push_back(std::move(sqlCase));
}

void readFile(const std::filesystem::path& path, std::vector<SqlCase>& cases) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error("cannot open " + path.string());
  const std::string fileName = path.filename().string();
  // Empty until the first "-- case" header. Before that, only blank lines and "--" lines are
  // allowed.
  std::optional<SqlCase> current;
  // Once "-- then" is seen, the rest of the case's text and binds go to the check query instead of
  // the statement.
  bool inCheck = false;
  // Set by a "-- row", "-- no rows" or "-- error" line. A case that ends without one is rejected
  // by close.
  bool expects = false;
  std::string line;
  int lineNumber = 0;
  // Runs when the next header arrives and once at end of file. It validates and stores the open
  // case, then clears it.
  auto close = [&] {
    if (!current) return;
    if (!expects) throw std::invalid_argument("case " + current->name + " expects nothing");
    finish(*current, cases);
    current.reset();
  };
  try {
    while (std::getline(file, line)) {
      ++lineNumber;
      // Drops the carriage return of CRLF line endings, so headers and directives compare equal on
      // files written either way.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (startsWith(line, "-- case ")) {
        close();
        current.emplace();
        current->file = fileName;
        current->line = lineNumber;
        // The name is everything after the eight characters of "-- case ".
        current->name = line.substr(8);
        inCheck = false;
        expects = false;
        continue;
      }
      if (!current) {
        if (!line.empty() && !startsWith(line, "--")) throw std::invalid_argument("statement outside a case");
        continue;
      }
      // Plain lines and "-- statement" text go to whichever part is active at that point.
      std::string& text = inCheck ? current->check : current->text;
      // "-- bind ID = 'a'" gives the name ID and the text value a. Everything between "-- bind "
      // and the first " = " is the name.
      if (startsWith(line, "-- bind ")) {
        const auto equals = line.find(" = ");
        if (equals == std::string::npos) throw std::invalid_argument("a bind is -- bind NAME = VALUE");
        (inCheck ? current->checkBinds : current->binds)
            .emplace_back(line.substr(8, equals - 8), bindValue(line.substr(equals + 3)));
      } else if (startsWith(line, "-- statement ")) {
        text += namedStatement(line.substr(13));
      } else if (line == "-- then") {
        inCheck = true;
      } else if (startsWith(line, "-- row ")) {
        // The row is kept verbatim. It must match show()'s form for a single row, since mismatch
        // compares the two as text.
        current->rows.push_back(line.substr(7));
        expects = true;
      } else if (line == "-- no rows") {
        expects = true;
      } else if (line == "-- any order") {
        current->anyOrder = true;
      } else if (startsWith(line, "-- error ")) {
        current->error = true;
        current->errorText = line.substr(9);
        expects = true;
      } else if (startsWith(line, "-- embedded only: ")) {
        current->embeddedOnly = line.substr(18);
      } else if (startsWith(line, "--")) {
        // a comment
      } else if (!line.empty() || !text.empty()) {
        // Blank lines before the first statement line are dropped, while blank lines inside a
        // statement are kept.
        text += line;
        text += '\n';
      }
    }
    // Closes the last case. A failure here is reported with the number of the file's last line.
    close();
  } catch (const std::invalid_argument& error) {
    // Every parse error is rethrown as std::runtime_error, prefixed with the file name and the
    // line being read, for example cases.sql:12: ...
    throw std::runtime_error(fileName + ":" + std::to_string(lineNumber) + ": " + error.what());
  }
}

// Small tables for the join shapes: people, their cities, the cities' states.
constexpr const char* kJoinTables = R"sql(
CREATE TABLE teste__pessoa (id NUMBER(4), nome VARCHAR2(20), cidade_id NUMBER(4));
CREATE TABLE teste__cidade (id NUMBER(4), nome VARCHAR2(20) NOT NULL, estado_id NUMBER(4));
CREATE TABLE teste__estado (id NUMBER(4), sigla VARCHAR2(2));
INSERT INTO teste__pessoa VALUES (1, 'Ana', 10), (2, 'Bia', 20), (3, 'Caio', NULL);
INSERT INTO teste__cidade VALUES (10, 'Recife', 100), (20, 'Natal', NULL);
INSERT INTO teste__estado VALUES (100, 'PE');
CREATE TABLE zepra_fis__empresa (codigo_empresa NUMBER(4), uf VARCHAR2(2), razao_social VARCHAR2(60),
  nome_fantasia VARCHAR2(60));
INSERT INTO zepra_fis__empresa VALUES (1, 'PE', 'Zeta Ltda', 'Zeta'), (2, 'RN', 'Alfa SA', 'Alfa'),
  (12, 'PB', 'Beta ME', 'Beta');
)sql";

}  // namespace

// The pricing fixture is installed first, then the join tables are added to the same connection.
void installCaseTables(Connection& connection) {
  installPricingFixture(connection);
  executeRaw(connection, kJoinTables);
}

std::vector<SqlCase> readCaseFiles(const std::string& folder) {
  std::vector<std::filesystem::path> paths;
  // Only files whose extension is exactly .sql are read.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".sql") paths.push_back(entry.path());
  }
  // Sorting the paths makes the case order independent of the order the directory iteration
  // returns.
  std::sort(paths.begin(), paths.end());
  std::vector<SqlCase> cases;
  for (const auto& path : paths) readFile(path, cases);
  return cases;
}

// Used when printing a parameter of a parameterized test, so a failure names the case as
// file:line.
void PrintTo(const SqlCase& sqlCase, std::ostream* stream) { *stream << sqlCase.file << ":" << sqlCase.line; }

std::string mismatch(const SqlCase& sqlCase, const SqlOutcome& outcome) {
  // An error case passes only when the statement failed and errorText appears somewhere in the
  // message.
  if (sqlCase.error) {
    if (!outcome.failed) return "expected an error with \"" + sqlCase.errorText + "\", got rows " + show(outcome.rows);
    if (outcome.message.find(sqlCase.errorText) == std::string::npos) {
      return "expected an error with \"" + sqlCase.errorText + "\", got: " + outcome.message;
    }
    return {};
  }
  if (outcome.failed) return "unexpected error: " + outcome.message;
  std::vector<std::string> actual;
  // Each row is rendered as a one-row vector, which gives the same text that a "-- row" line
  // holds.
  for (const Row& row : outcome.rows) actual.push_back(show(std::vector<Row>{row}));
  std::vector<std::string> expected = sqlCase.rows;
  // With "-- any order", both sides are sorted as text before comparing, so only the multiset of
  // rows must agree.
  if (sqlCase.anyOrder) {
    std::sort(actual.begin(), actual.end());
    std::sort(expected.begin(), expected.end());
  }
  if (actual == expected) return {};
  // Rows are joined with "; ", and no rows is shown as "(no rows)" so an empty side is visible in
  // the message.
  auto joined = [](const std::vector<std::string>& rows) {
    std::string text;
    for (const std::string& row : rows) text += (text.empty() ? "" : "; ") + row;
    return text.empty() ? std::string("(no rows)") : text;
  };
  return "expected " + joined(expected) + "\n     got " + joined(actual);
}

}  // namespace oracompat::testing
