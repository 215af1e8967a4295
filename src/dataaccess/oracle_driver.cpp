// The Oracle driver: a session on the suite's Oracle database through the
// Oracle Call Interface, loaded at run time. The server is the connection's
// Database parameter (a TNS alias or an Easy Connect string such as
// host:1521/service); text travels in AL32UTF8 both ways. Each round trip is
// bounded by the call timeout of the OracleCallTimeout parameter (18c clients
// and later); a session whose connection is lost fails every later call at
// once and ends without asking the server.
#include <charconv>
#include <exception>
#include <optional>
#include <string>

#include "dataaccess/driver.h"
#include "dataaccess/errors.h"
#include "dataaccess/oracle_errors.h"
#include "dataaccess/oracle_session_loss.h"
#include "dataaccess/oracle_statement.h"

namespace dataaccess {

namespace {

// The first client version with OCI_ATTR_CALL_TIMEOUT.
constexpr int kCallTimeoutClientVersion = 18;

// The call timeout asked for: nothing when the parameter is absent (the
// default then applies where the client allows it), 0 for none. Throws
// DatabaseError naming the setting for anything but a whole number of
// milliseconds.
std::optional<oci::ub4> requestedCallTimeout(const ConnectionParams& params) {
  if (!params.contains(kOracleCallTimeoutParam)) return std::nullopt;
  const std::string text = params.value(kOracleCallTimeoutParam);
  oci::ub4 milliseconds = 0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), milliseconds);
  if (text.empty() || failure != std::errc() || end != text.data() + text.size()) {
    throw DatabaseError(0, std::string("O tempo limite de chamada ao Oracle (") + kOracleCallTimeoutSetting +
                               ") deve ser um número inteiro de milissegundos: \"" + text + "\".");
  }
  return milliseconds;
}

// The timeout to set on the session, given the client's version: the one
// asked for, else kDefaultOracleCallTimeoutMs; none (0) with a client older
// than 18c, which refuses one that was asked for.
oci::ub4 callTimeoutFor(const OciLibrary& library, const std::optional<oci::ub4>& requested) {
  oci::sword major = 0;
  oci::sword minor = 0;
  oci::sword update = 0;
  oci::sword patch = 0;
  oci::sword port = 0;
  library.clientVersion(&major, &minor, &update, &patch, &port);
  if (major >= kCallTimeoutClientVersion) return requested.value_or(kDefaultOracleCallTimeoutMs);
  if (requested.value_or(0) == 0) return 0;
  throw DatabaseError(0, std::string("O cliente Oracle instalado (versão ") + std::to_string(major) + "." +
                             std::to_string(minor) + ") não suporta o tempo limite de chamada " +
                             kOracleCallTimeoutSetting +
                             " (exige cliente 18c ou posterior): atualize o Oracle Instant Client ou retire a "
                             "configuração (ou defina 0).");
}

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
    // A lost connection ends without a logoff: the server would not answer,
    // and a dead network could keep the call waiting.
    if (!m_handles.lost && m_handles.loggedOn) {
      // Oracle commits an open transaction at a normal logoff; a session that
      // ends without commit must leave nothing behind.
      if (m_handles.inTransaction) library.transRollback(m_handles.service, m_handles.error, oci::OCI_DEFAULT);
      library.sessionEnd(m_handles.service, m_handles.error, m_handles.session, oci::OCI_DEFAULT);
    }
    if (!m_handles.lost && m_handles.attached) {
      library.serverDetach(m_handles.server, m_handles.error, oci::OCI_DEFAULT);
    }
    // Freeing the environment frees every handle allocated under it.
    if (m_handles.environment != nullptr) library.handleFree(m_handles.environment, oci::OCI_HTYPE_ENV);
  }

  OracleSession(const OracleSession&) = delete;
  OracleSession& operator=(const OracleSession&) = delete;

  void logOn(const std::string& server, const std::string& user, const std::string& password,
             oci::ub4 callTimeout) {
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
      // Set before the logon, so that its round trip is bounded too.
      if (callTimeout > 0) {
        check(library.attrSet(m_handles.service, oci::OCI_HTYPE_SVCCTX, &callTimeout, sizeof callTimeout,
                              oci::OCI_ATTR_CALL_TIMEOUT, m_handles.error),
              "setting the call timeout");
      }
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
    if (m_handles.lost) throw *m_handles.lost;
    if (m_handles.inTransaction) throw DatabaseError(0, "a transaction is already active");
    m_handles.inTransaction = true;
  }

  void commit() override {
    m_handles.inTransaction = false;
    onLiveSession(m_handles, [&] {
      check(m_handles.library->transCommit(m_handles.service, m_handles.error, 0), "committing");
    });
  }

  void rollback() override {
    m_handles.inTransaction = false;
    onLiveSession(m_handles, [&] {
      check(m_handles.library->transRollback(m_handles.service, m_handles.error, 0), "rolling back");
    });
  }

  bool inTransaction() const override { return m_handles.inTransaction; }

  bool connectionLost() const override { return m_handles.lost.has_value(); }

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
  const std::optional<oci::ub4> requested = requestedCallTimeout(params);
  const OciLibrary& library = loadOciLibrary(params.value(kOracleClientParam));
  const oci::ub4 callTimeout = callTimeoutFor(library, requested);
  auto session = std::make_unique<OracleSession>(library);
  session->logOn(server, params.value(kUserNameParam), params.value(kPasswordParam), callTimeout);
  return session;
}

}  // namespace dataaccess
