// The parameter list of a connection: NAME=VALUE entries in order, names compared
// without letter case. The module's connection keeps "Database", "User_Name",
// "Password", "DriverID" and "DEFAULT COMPANY" here.
//
//   params.set("User_Name", "SCOTT");
//   params.value("user_name");          // "SCOTT"; "" when absent
//   params.remove("DEFAULT COMPANY");
//   copy.assign(params);                // the whole list
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dataaccess {

inline constexpr std::string_view kDatabaseParam = "Database";
inline constexpr std::string_view kUserNameParam = "User_Name";
inline constexpr std::string_view kPasswordParam = "Password";
inline constexpr std::string_view kDriverParam = "DriverID";
// The Oracle client library file (the installation setting PRECIFICACAO_ORACLE_CLIENT).
inline constexpr std::string_view kOracleClientParam = "OracleClient";
// The Oracle call timeout in milliseconds per round trip (the installation
// setting named by kOracleCallTimeoutSetting); absent: the driver's default,
// 0: none.
inline constexpr std::string_view kOracleCallTimeoutParam = "OracleCallTimeout";
inline constexpr const char* kOracleCallTimeoutSetting = "PRECIFICACAO_ORACLE_CALL_TIMEOUT_MS";
// Ten minutes a round trip: the worksheet statement's execution, the longest
// single call the module makes, takes well under that on a large table of a
// loaded server, while a dropped network still ends in an error, not a
// screen blocked for good.
inline constexpr unsigned kDefaultOracleCallTimeoutMs = 10 * 60 * 1000;

class ConnectionParams {
 public:
  bool contains(std::string_view name) const;
  // The value, or "" when the list has no such name.
  std::string value(std::string_view name) const;
  // Replaces the value of an existing name (keeping its place and spelling) or
  // adds NAME=VALUE at the end.
  void set(std::string_view name, std::string_view value);
  // Takes "NAME=VALUE" (split at the first "="; a line without one is a name with
  // an empty value).
  void addLine(std::string_view line);
  void remove(std::string_view name);
  void clear();
  void assign(const ConnectionParams& other) { m_entries = other.m_entries; }

  const std::vector<std::pair<std::string, std::string>>& entries() const { return m_entries; }
  std::vector<std::string> lines() const;

 private:
  std::vector<std::pair<std::string, std::string>> m_entries;
};

}  // namespace dataaccess
