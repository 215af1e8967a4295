// The seam between a Connection and the database it talks to. A driver opens a
// session from the connection's parameters; the session prepares statements
// (driver_statement.h, the statement interface of every driver) and runs
// transactions.
//
// "embedded" and "oracle" are built in; tests may register drivers of their own:
//   dataaccess::registerDriver("scripted", [](const ConnectionParams&) { ... });
// Sessions and their statements throw DatabaseError.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "dataaccess/connection_params.h"
#include "dataaccess/driver_statement.h"

namespace oracompat {
class Connection;
}  // namespace oracompat

namespace dataaccess {

inline constexpr std::string_view kEmbeddedDriverName = "embedded";
inline constexpr std::string_view kOracleDriverName = "oracle";

class DriverSession {
 public:
  virtual ~DriverSession() = default;
  virtual std::unique_ptr<DriverStatement> prepare(std::string_view statementText) = 0;
  virtual void begin() = 0;
  virtual void commit() = 0;
  virtual void rollback() = 0;
  virtual bool inTransaction() const = 0;
  // True once the connection to the server is gone: the session then fails
  // every call and is only good for closing.
  virtual bool connectionLost() const { return false; }
  virtual oracompat::Connection* embeddedConnection() { return nullptr; }
};

using DriverFactory = std::function<std::unique_ptr<DriverSession>(const ConnectionParams& params)>;

// Adds or replaces a driver under a name (compared without letter case).
void registerDriver(std::string name, DriverFactory factory);
// Throws DatabaseError for an unknown driver or a failing open.
std::unique_ptr<DriverSession> openDriverSession(std::string_view driverName, const ConnectionParams& params);

// The embedded driver (embedded_driver.cpp). Runs the embedded session setup hook.
std::unique_ptr<DriverSession> openEmbeddedSession(const ConnectionParams& params);

// The Oracle driver (oracle_driver.cpp): the server from Database, the client
// library from OracleClient (empty: libclntsh.so from the loader's path).
// Throws DatabaseError when the client library is missing or the logon fails;
// the password is never part of the message.
std::unique_ptr<DriverSession> openOracleSession(const ConnectionParams& params);

using EmbeddedSessionSetupHook =
    std::function<void(oracompat::Connection& connection, const std::string& user, const std::string& password)>;
// The hook set by setEmbeddedSessionSetup (connection.h).
const EmbeddedSessionSetupHook& embeddedSessionSetup();

}  // namespace dataaccess
