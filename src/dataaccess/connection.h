// A database connection: parameter list, driver, open/close, an after-connect
// hook, automatic commit and explicit transactions.
//
//   dataaccess::Connection connection;
//   connection.params().set(dataaccess::kDatabaseParam, "/path/suite.db");
//   connection.params().set(dataaccess::kUserNameParam, user);
//   connection.params().set(dataaccess::kPasswordParam, password);
//   connection.setAfterConnect([](dataaccess::Connection& c) { ...session steps... });
//   connection.open();      // DatabaseError with the database's text on failure
//
// Drivers: "embedded" (the Oracle dialect on an SQLite file named by the Database
// parameter; the default) and "oracle" (the production server; not part of this
// build, choosing it fails with a clear error). The "DriverID" parameter chooses;
// without it the installation's default (setDefaultDriver) applies.
//
// Each statement outside an explicit transaction commits as soon as it
// completes. startTransaction/commit/rollback group statements.
//
// On the embedded driver, the hook set by setEmbeddedSessionSetup runs right
// after the file is opened and before the after-connect hook: the development
// database checks the user and password there and registers its routines. An
// exception from either hook fails open() with its message and leaves the
// connection closed.
//
// Queries attached to a connection are closed when it closes.
//
// A Password parameter longer than kLongestPassword bytes fails open() at
// once, before the driver is touched.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dataaccess/connection_params.h"
#include "dataaccess/driver.h"

namespace dataaccess {

class Query;

// The longest password any database the module works on accepts (Oracle's
// limit, in bytes).
inline constexpr std::size_t kLongestPassword = 1024;

// The driver used by connections without a DriverID parameter ("embedded" unless set).
void setDefaultDriver(std::string driverName);
const std::string& defaultDriver();

// Process-wide; an empty function removes the hook. The hook receives the
// User_Name and Password parameters as given.
void setEmbeddedSessionSetup(EmbeddedSessionSetupHook setup);

class Connection {
 public:
  using Handler = std::function<void(Connection&)>;

  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  ConnectionParams& params() { return m_params; }
  const ConnectionParams& params() const { return m_params; }
  // The driver open() will use: the DriverID parameter, else the default.
  std::string driverName() const;

  // No effect when already connected; a session whose connection was lost is
  // closed and a new one opened. Throws DatabaseError.
  void open();
  // Ends the session; one whose connection was lost ends without calling the
  // server.
  void close();
  // False when closed and when the session's connection to the server was lost.
  bool connected() const { return m_session != nullptr && !m_session->connectionLost(); }

  void setBeforeConnect(Handler handler) { m_beforeConnect = std::move(handler); }
  void setAfterConnect(Handler handler) { m_afterConnect = std::move(handler); }

  // Throws DataSetError when not connected, DatabaseError from the database.
  void startTransaction();
  void commit();
  void rollback();
  bool inTransaction() const;

  // Runs one statement without parameters (DDL, DML, blocks).
  void executeDirect(std::string_view statementText);

  // The embedded driver's dialect connection (null when closed or on another
  // driver), for code that registers routines.
  oracompat::Connection* embeddedConnection() const;

  // For Query.
  DriverSession& session() const;
  void attach(Query* query);
  void detach(Query* query);

 private:
  ConnectionParams m_params;
  std::unique_ptr<DriverSession> m_session;
  Handler m_beforeConnect;
  Handler m_afterConnect;
  std::vector<Query*> m_queries;
};

}  // namespace dataaccess
