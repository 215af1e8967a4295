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
  std::unique_ptr<oracompat::Connection> connection = databaseCall([&] { return oracompat::Connection::open(path); });
  std::string user = params.value(kUserNameParam);
  std::string password = params.value(kPasswordParam);
  connection->state().user = upperCase(user);
  if (const EmbeddedSessionSetupHook& setup = embeddedSessionSetup()) {
    try {
      setup(*connection, user, password);
    } catch (const oracompat::Error& error) {
      throw DatabaseError(error.code(), error.what());
    } catch (const DatabaseError&) {
      throw;
    } catch (const std::exception& error) {
      throw DatabaseError(0, error.what());
    }
  }
  return std::make_unique<EmbeddedSession>(std::move(connection));
}

}  // namespace dataaccess
