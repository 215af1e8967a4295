// The embedded driver: the Oracle dialect on an SQLite database file.
#include <exception>

#include "dataaccess/database_call.h"
#include "dataaccess/driver.h"
#include "dataaccess/errors.h"
#include "dataaccess/names.h"
#include "oracompat/connection.h"

namespace dataaccess {

namespace {

class EmbeddedSession : public DriverSession {
 public:
  explicit EmbeddedSession(std::unique_ptr<oracompat::Connection> connection) : m_connection(std::move(connection)) {}

  std::unique_ptr<oracompat::Statement> prepare(std::string_view statementText) override {
    return databaseCall([&] { return m_connection->prepare(statementText); });
  }
  void begin() override { databaseCall([&] { m_connection->begin(); }); }
  void commit() override { databaseCall([&] { m_connection->commit(); }); }
  void rollback() override { databaseCall([&] { m_connection->rollback(); }); }
  bool inTransaction() const override { return m_connection->inTransaction(); }
  oracompat::Connection* embeddedConnection() override { return m_connection.get(); }

 private:
  std::unique_ptr<oracompat::Connection> m_connection;
};

}  // namespace

std::unique_ptr<DriverSession> openEmbeddedSession(const ConnectionParams& params) {
  std::string path = params.value(kDatabaseParam);
  if (path.empty()) throw DatabaseError(0, "no database file given (connection parameter Database)");
  const std::string user = params.value(kUserNameParam);
  const std::string password = params.value(kPasswordParam);
  // The file must exist and the logon succeed before anything is written to
  // it: a wrong file name or a refused logon leaves the file as it was.
  const auto logon = [&](oracompat::Connection& opened) {
    opened.state().user = upperCase(user);
    const EmbeddedSessionSetupHook& setup = embeddedSessionSetup();
    if (!setup) return;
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
