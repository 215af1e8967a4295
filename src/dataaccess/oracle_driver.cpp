// The Oracle driver: a session on the suite's Oracle database through the
// Oracle Call Interface, loaded at run time. The server is the connection's
// Database parameter (a TNS alias or an Easy Connect string such as
// host:1521/service); text travels in AL32UTF8 both ways.
#include <exception>
#include <string>

#include "dataaccess/driver.h"
#include "dataaccess/errors.h"
#include "dataaccess/oracle_errors.h"
#include "dataaccess/oracle_statement.h"

namespace dataaccess {

namespace {

// The message with every occurrence of the secret masked: a client or server
// message that quotes a connect text must not carry the password along.
std::string withoutSecret(std::string message, const std::string& secret) {
  if (secret.empty()) return message;
  for (std::size_t found = message.find(secret); found != std::string::npos; found = message.find(secret, found)) {
    message.replace(found, secret.size(), "****");
  }
  return message;
}

class OracleSession : public DriverSession {
 public:
  explicit OracleSession(const OciLibrary& library) { m_handles.library = &library; }

  ~OracleSession() override {
    const OciLibrary& library = *m_handles.library;
    if (m_handles.loggedOn) {
      // Oracle commits an open transaction at a normal logoff; a session that
      // ends without commit must leave nothing behind.
      if (m_handles.inTransaction) library.transRollback(m_handles.service, m_handles.error, oci::OCI_DEFAULT);
      library.sessionEnd(m_handles.service, m_handles.error, m_handles.session, oci::OCI_DEFAULT);
    }
    if (m_handles.attached) library.serverDetach(m_handles.server, m_handles.error, oci::OCI_DEFAULT);
    // Freeing the environment frees every handle allocated under it.
    if (m_handles.environment != nullptr) library.handleFree(m_handles.environment, oci::OCI_HTYPE_ENV);
  }

  OracleSession(const OracleSession&) = delete;
  OracleSession& operator=(const OracleSession&) = delete;

  void logOn(const std::string& server, const std::string& user, const std::string& password) {
    const OciLibrary& library = *m_handles.library;
    const oci::sword created =
        library.envNlsCreate(&m_handles.environment, oci::OCI_THREADED | oci::OCI_OBJECT, nullptr, nullptr, nullptr,
                             nullptr, 0, nullptr, oci::kAl32Utf8, oci::kAl32Utf8);
    if (created != oci::OCI_SUCCESS || m_handles.environment == nullptr) {
      throw DatabaseError(0, "the Oracle client could not create its environment (status " + std::to_string(created) +
                                 "): check the client installation and ORACLE_HOME");
    }
    allocate(reinterpret_cast<void**>(&m_handles.error), oci::OCI_HTYPE_ERROR);
    allocate(reinterpret_cast<void**>(&m_handles.server), oci::OCI_HTYPE_SERVER);
    allocate(reinterpret_cast<void**>(&m_handles.service), oci::OCI_HTYPE_SVCCTX);
    allocate(reinterpret_cast<void**>(&m_handles.session), oci::OCI_HTYPE_SESSION);
    try {
      check(
          library.serverAttach(m_handles.server, m_handles.error, reinterpret_cast<const oci::OraText*>(server.data()),
                               static_cast<oci::sb4>(server.size()), oci::OCI_DEFAULT),
          "connecting to the server");
      m_handles.attached = true;
      check(library.attrSet(m_handles.service, oci::OCI_HTYPE_SVCCTX, m_handles.server, 0, oci::OCI_ATTR_SERVER,
                            m_handles.error),
            "connecting to the server");
      setText(m_handles.session, oci::OCI_HTYPE_SESSION, user, oci::OCI_ATTR_USERNAME);
      setText(m_handles.session, oci::OCI_HTYPE_SESSION, password, oci::OCI_ATTR_PASSWORD);
      check(library.sessionBegin(m_handles.service, m_handles.error, m_handles.session, oci::OCI_CRED_RDBMS,
                                 oci::OCI_DEFAULT),
            "logging on");
      m_handles.loggedOn = true;
      check(library.attrSet(m_handles.service, oci::OCI_HTYPE_SVCCTX, m_handles.session, 0, oci::OCI_ATTR_SESSION,
                            m_handles.error),
            "logging on");
    } catch (const DatabaseError& error) {
      throw DatabaseError(error.code(), withoutSecret(error.what(), password));
    }
  }

  std::unique_ptr<DriverStatement> prepare(std::string_view statementText) override {
    return std::make_unique<OracleStatement>(m_handles, statementText);
  }

  // Oracle opens a transaction with the first change; from here on the
  // statements stop committing on their own.
  void begin() override {
    if (m_handles.inTransaction) throw DatabaseError(0, "a transaction is already active");
    m_handles.inTransaction = true;
  }

  void commit() override {
    m_handles.inTransaction = false;
    check(m_handles.library->transCommit(m_handles.service, m_handles.error, 0), "committing");
  }

  void rollback() override {
    m_handles.inTransaction = false;
    check(m_handles.library->transRollback(m_handles.service, m_handles.error, 0), "rolling back");
  }

  bool inTransaction() const override { return m_handles.inTransaction; }

 private:
  void check(oci::sword status, const char* during) { checkOci(*m_handles.library, m_handles.error, status, during); }

  void allocate(void** handle, oci::ub4 type) {
    const oci::sword status = m_handles.library->handleAlloc(m_handles.environment, handle, type, 0, nullptr);
    if (status != oci::OCI_SUCCESS) {
      throw DatabaseError(0, "the Oracle client could not allocate a handle (status " + std::to_string(status) + ")");
    }
  }

  void setText(void* handle, oci::ub4 handleType, const std::string& text, oci::ub4 attribute) {
    check(m_handles.library->attrSet(handle, handleType, const_cast<char*>(text.data()),
                                     static_cast<oci::ub4>(text.size()), attribute, m_handles.error),
          "logging on");
  }

  OracleHandles m_handles;
};

}  // namespace

std::unique_ptr<DriverSession> openOracleSession(const ConnectionParams& params) {
  const std::string server = params.value(kDatabaseParam);
  if (server.empty()) {
    throw DatabaseError(0, "no Oracle server given (connection parameter Database: a TNS alias or host:port/service)");
  }
  const OciLibrary& library = loadOciLibrary(params.value(kOracleClientParam));
  auto session = std::make_unique<OracleSession>(library);
  session->logOn(server, params.value(kUserNameParam), params.value(kPasswordParam));
  return session;
}

}  // namespace dataaccess
