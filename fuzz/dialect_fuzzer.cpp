// The Oracle dialect fed statement texts and binds: each input is a statement
// or PL/SQL block, then bind values separated by NUL bytes, bound in the
// order of the statement's parameters (an empty value is NULL, "=..." a
// number, anything else text). It runs on an in-memory copy of the dialect
// tests' pricing fixture, inside a transaction rolled back afterwards; an
// input that ends the transaction itself (COMMIT) gets the next input a fresh
// copy. Errors the dialect reports (oracompat::Error) are expected; anything
// else is a finding.
#include <sqlite3.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "oracompat/connection.h"
#include "support/pricing_fixture.h"

namespace {

std::vector<std::string_view> splitAtNul(std::string_view input) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t end; (end = input.find('\0', start)) != std::string_view::npos; start = end + 1) {
    parts.push_back(input.substr(start, end - start));
  }
  parts.push_back(input.substr(start));
  return parts;
}

oracompat::Value bindValue(std::string_view text) {
  if (text.empty()) return oracompat::Null{};
  if (text.front() == '=') {
    const std::string number(text.substr(1));
    char* end = nullptr;
    const double value = std::strtod(number.c_str(), &end);
    if (end != number.c_str() && *end == '\0' && std::isfinite(value)) return value;
  }
  return std::string(text);
}

// Enough rows to reach every branch of reading, few enough that a cross join
// of the fixture cannot keep one input busy for long.
constexpr int kRowLimit = 2000;

std::unique_ptr<oracompat::Connection> freshFixture() {
  auto connection = oracompat::Connection::open(":memory:");
  oracompat::testing::installPricingFixture(*connection);
  return connection;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string_view> parts = splitAtNul(std::string_view(reinterpret_cast<const char*>(data), size));
  static std::unique_ptr<oracompat::Connection> connection = freshFixture();
  connection->begin();
  try {
    const auto statement = connection->prepare(parts[0]);
    const std::vector<std::string>& names = statement->parameterNames();
    for (std::size_t index = 0; index < names.size(); ++index) {
      statement->bind(names[index], index + 1 < parts.size() ? bindValue(parts[index + 1]) : oracompat::Value{});
    }
    statement->execute();
    if (statement->returnsRows()) {
      for (int row = 0; row < kRowLimit && statement->hasRow(); ++row, statement->next()) {
        for (int column = 0; column < statement->columnCount(); ++column) {
          static_cast<void>(statement->column(column));
          static_cast<void>(statement->columnName(column));
          static_cast<void>(statement->columnDeclaredType(column));
        }
      }
    }
    static_cast<void>(statement->changes());
  } catch (const oracompat::Error&) {
    // The dialect refused the text or the database reported an error: expected.
  }
  const bool stillInTransaction = sqlite3_get_autocommit(connection->handle()) == 0;
  try {
    connection->rollback();
  } catch (const oracompat::Error&) {
  }
  if (!stillInTransaction) connection = freshFixture();
  return 0;
}
