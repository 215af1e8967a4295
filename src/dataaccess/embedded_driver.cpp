// The embedded driver: the Oracle dialect on an SQLite database file. Its
// statements are the dialect's, seen through the driver's statement
// interface: values move between the two value types, errors become
// DatabaseError with their codes.
#include <exception>
#include <memory>
#include <variant>

#include "dataaccess/database_call.h"
#include "dataaccess/driver.h"
#include "dataaccess/errors.h"
#include "dataaccess/names.h"
#include "oracompat/connection.h"

namespace dataaccess {

namespace {

// Maps the dialect's integer, real and text alternatives one to one and moves text out of the
// argument; anything else becomes Null.
DriverValue toDriverValue(oracompat::Value value) {
  if (auto* integer = std::get_if<std::int64_t>(&value)) return *integer;
  if (auto* real = std::get_if<double>(&value)) return *real;
  if (auto* text = std::get_if<std::string>(&value)) return std::move(*text);
  return Null{};
}

// The reverse mapping, used for binds; text is copied because the bind value is only borrowed.
oracompat::Value toDialectValue(const DriverValue& value) {
  if (const auto* integer = std::get_if<std::int64_t>(&value)) return *integer;
  if (const auto* real = std::get_if<double>(&value)) return *real;
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  return oracompat::Null{};
}

// Adapts one dialect statement to the driver interface. Calls wrapped in databaseCall report
// database failures as DatabaseError.
class EmbeddedStatement : public DriverStatement {
 public:
  explicit EmbeddedStatement(std::unique_ptr<oracompat::Statement> statement) : m_statement(std::move(statement)) {}

  const std::vector<std::string>& parameterNames() const override { return m_statement->parameterNames(); }
  void bind(std::string_view name, const DriverValue& value) override {
    databaseCall([&] { m_statement->bind(name, toDialectValue(value)); });
  }
  void bindDateTime(std::string_view name, double dayNumber) override {
    databaseCall([&] { m_statement->bindDateTime(name, dayNumber); });
  }
  bool returnsRows() const override { return m_statement->returnsRows(); }
  void execute() override { databaseCall([&] { m_statement->execute(); }); }
  bool hasRow() const override { return m_statement->hasRow(); }
  void next() override { databaseCall([&] { m_statement->next(); }); }
  int columnCount() const override { return m_statement->columnCount(); }
  const std::string& columnName(int index) const override {
    // The explicit reference return type makes databaseCall return a reference to the dialect
    // statement's name. A by-value lambda would hand back a temporary, and the returned reference
    // would dangle.
    return databaseCall([&]() -> const std::string& { return m_statement->columnName(index); });
  }
  std::string columnDeclaredType(int index) const override {
    return databaseCall([&] { return m_statement->columnDeclaredType(index); });
  }
  DriverValue column(int index) const override {
    // The value is converted inside databaseCall, so a failing read still surfaces as
    // DatabaseError.
    return databaseCall([&] { return toDriverValue(m_statement->column(index)); });
  }
  std::int64_t changes() const override { return m_statement->changes(); }

 private:
  std::unique_ptr<oracompat::Statement> m_statement;
};

class EmbeddedSession : public DriverSession {
 public:
  explicit EmbeddedSession(std::unique_ptr<oracompat::Connection> connection) : m_connection(std::move(connection)) {}

  std::unique_ptr<DriverStatement> prepare(std::string_view statementText) override {
    // Ownership of the dialect statement passes to the adapter; a failing prepare throws before
    // any adapter exists.
    return std::make_unique<EmbeddedStatement>(databaseCall([&] { return m_connection->prepare(statementText); }));
  }
  void begin() override { databaseCall([&] { m_connection->begin(); }); }
  void commit() override { databaseCall([&] { m_connection->commit(); }); }
  void rollback() override { databaseCall([&] { m_connection->rollback(); }); }
  bool inTransaction() const override { return m_connection->inTransaction(); }
  // The pointer stays owned by the session and is valid only while the session lives.
  oracompat::Connection* embeddedConnection() override { return m_connection.get(); }

 private:
  std::unique_ptr<oracompat::Connection> m_connection;
};

}  // namespace

std::unique_ptr<DriverSession> openEmbeddedSession(const ConnectionParams& params) {
  std::string path = params.value(kDatabaseParam);
  // Code 0 marks an error raised here rather than by the database.
  if (path.empty()) throw DatabaseError(0, "no database file given (connection parameter Database)");
  const std::string user = params.value(kUserNameParam);
  const std::string password = params.value(kPasswordParam);
  // The file must exist and the logon succeed before anything is written to
  // it: a wrong file name or a refused logon leaves the file as it was.
  const auto logon = [&](oracompat::Connection& opened) {
    // The session state keeps the user upper-cased, while the hook receives the user name as
    // given.
    opened.state().user = upperCase(user);
    const EmbeddedSessionSetupHook& setup = embeddedSessionSetup();
    // With no hook set, the logon step only records the user.
    if (!setup) return;
    // Every error from the hook leaves as oracompat::Error: a DatabaseError keeps its code and
    // other exceptions get 0. databaseCall below can then turn it back into DatabaseError with the
    // same code and message.
    try {
      setup(opened, user, password);
    } catch (const oracompat::Error&) {
      throw;
    } catch (const DatabaseError& error) {
      throw oracompat::Error(error.code(), error.what());
    } catch (const std::exception& error) {
      throw oracompat::Error(0, error.what());
    }
  };
  std::unique_ptr<oracompat::Connection> connection =
      databaseCall([&] { return oracompat::Connection::openExisting(path, logon); });
  return std::make_unique<EmbeddedSession>(std::move(connection));
}

}  // namespace dataaccess
