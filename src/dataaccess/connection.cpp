// Connections: choosing and opening the driver, the connect hooks, transactions
// and the queries that depend on an open session.
#include "dataaccess/connection.h"

#include <algorithm>
#include <string>

#include "dataaccess/errors.h"
#include "dataaccess/query.h"
#include "oracompat/connection.h"

namespace dataaccess {

namespace {

std::string& defaultDriverName() {
  static std::string name(kEmbeddedDriverName);
  return name;
}

EmbeddedSessionSetupHook& setupHook() {
  static EmbeddedSessionSetupHook hook;
  return hook;
}

// Refused before anything is opened: hashing or sending a password of
// megabytes keeps the caller (and the module's lock) busy for nothing.
void checkPasswordLength(const ConnectionParams& params) {
  const std::size_t length = params.value(kPasswordParam).size();
  if (length <= kLongestPassword) return;
  throw DatabaseError(0, "A senha do texto de conexão tem " + std::to_string(length) +
                             " bytes, mais do que qualquer banco de dados aceita (o Oracle aceita até " +
                             std::to_string(kLongestPassword) + "): confira a senha informada.");
}

}  // namespace

void setDefaultDriver(std::string driverName) { defaultDriverName() = std::move(driverName); }

const std::string& defaultDriver() { return defaultDriverName(); }

void setEmbeddedSessionSetup(EmbeddedSessionSetupHook setup) { setupHook() = std::move(setup); }

const EmbeddedSessionSetupHook& embeddedSessionSetup() { return setupHook(); }

Connection::Connection() = default;

Connection::~Connection() {
  close();
  for (Query* query : std::vector<Query*>(m_queries)) query->setConnection(nullptr);
}

std::string Connection::driverName() const {
  std::string named = m_params.value(kDriverParam);
  return named.empty() ? defaultDriver() : named;
}

void Connection::open() {
  if (connected()) return;
  close();
  checkPasswordLength(m_params);
  if (m_beforeConnect) m_beforeConnect(*this);
  m_session = openDriverSession(driverName(), m_params);
  try {
    if (m_afterConnect) m_afterConnect(*this);
  } catch (...) {
    // A session whose preparation failed (no role, no company) is not usable.
    close();
    throw;
  }
}

void Connection::close() {
  if (m_session == nullptr) return;
  for (Query* query : std::vector<Query*>(m_queries)) {
    query->close();
    query->releaseStatement();
  }
  m_session.reset();
}

void Connection::startTransaction() { session().begin(); }

void Connection::commit() { session().commit(); }

void Connection::rollback() { session().rollback(); }

bool Connection::inTransaction() const { return m_session != nullptr && m_session->inTransaction(); }

void Connection::executeDirect(std::string_view statementText) {
  Query query(*this);
  query.sql().setText(statementText);
  query.execute();
}

oracompat::Connection* Connection::embeddedConnection() const {
  return connected() ? m_session->embeddedConnection() : nullptr;
}

DriverSession& Connection::session() const {
  // A lost session stays reachable: its calls fail with the lost connection's message.
  if (m_session == nullptr) throw DataSetError("the connection is not open");
  return *m_session;
}

void Connection::attach(Query* query) {
  if (std::find(m_queries.begin(), m_queries.end(), query) == m_queries.end()) m_queries.push_back(query);
}

void Connection::detach(Query* query) { m_queries.erase(std::remove(m_queries.begin(), m_queries.end(), query), m_queries.end()); }

}  // namespace dataaccess
