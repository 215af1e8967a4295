// TGlobal_Library: the module's session data module. It holds the one
// connection through which every query of the module runs (DBXConnection),
// the steps that prepare each new database session on it, a second connection
// for work on other threads that stays closed, the company setter and the
// notification log.
//
// Session steps, run each time DBXConnection connects (online mode): enable
// the application role with the installation's role password, set the
// session's language parameters, and store the company read from the
// "DEFAULT COMPANY" parameter (0 when absent or not a number). A failing step
// fails the connection's opening with the database's message; the role
// password never appears in that message.
#pragma once

#include <functional>
#include <string>

#include "dataaccess/connection.h"
#include "session/connection_text.h"
#include "session/installation_settings.h"

namespace session {

// The connection parameter that carries the company of the connection text.
inline constexpr std::string_view kDefaultCompanyParam = "DEFAULT COMPANY";

class TGlobal_Library {
 public:
  using SettingsSource = std::function<InstallationSettings()>;

  // Creates the data module (FormCreate: the threads connection closed). The
  // settings are read from source each time a connection needs them. The
  // embedded driver's logon (dataaccess::setEmbeddedSessionSetup) is the
  // program's to install: the module and the tools do it at start.
  explicit TGlobal_Library(SettingsSource source = [] { return loadInstallationSettings(); });
  ~TGlobal_Library();
  TGlobal_Library(const TGlobal_Library&) = delete;
  TGlobal_Library& operator=(const TGlobal_Library&) = delete;

  dataaccess::Connection& DBXConnection() { return m_dbxConnection; }
  dataaccess::Connection& SQLconectionThreads() { return m_threadsConnection; }

  // Sets database, user, password and "DEFAULT COMPANY" (removed when empty)
  // of DBXConnection from the host's connection text, in that order, with the
  // installation's driver. Closes the connection first when it is open.
  void configureConnection(const ConnectionText& text);

  // Stores codigo_empresa as the database session's company. Throws the
  // database layer's error.
  void SetEmpresa(double codigo_empresa);

  // Appends msg to the day's log "<executable folder>/LogPDV/<Nome>yymmdd.txt"
  // (see NotificationLog). Throws InputOutputError when the file fails.
  void SaveLog(const std::string& msg, const std::string& Nome);

  bool ePDVOFFLine() const { return m_ePDVOFFLine; }
  void setEPDVOFFLine(bool offline) { m_ePDVOFFLine = offline; }

 private:
  void FormCreate();
  void DBXConnectionAfterConnect(dataaccess::Connection& sender);
  void SQLconectionThreadsBeforeConnect(dataaccess::Connection& sender);
  void enableApplicationRole(dataaccess::Connection& sender);

  SettingsSource m_settingsSource;
  dataaccess::Connection m_threadsConnection;
  dataaccess::Connection m_dbxConnection;
  bool m_ePDVOFFLine = false;  // FePDVOFFLine
};

// The module-wide instance: created by the module's load routine, freed by
// LibExit; null outside that span.
extern TGlobal_Library* Global_Library;

// Global_Library's DBXConnection. Throws std::logic_error when the module has
// no session data module (before load, after LibExit).
dataaccess::Connection& mainConnection();

}  // namespace session
