// Reading the installation settings from the environment and the settings file.
#include "session/installation_settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>

#include "dataaccess/connection_params.h"
#include "session/connection_text.h"

namespace session {
namespace {

// Each name is looked up first as an environment variable and then as a key in the settings file.
constexpr const char* kRolePasswordName = "PRECIFICACAO_ROLE_PASSWORD";
constexpr const char* kPointOfSalePasswordName = "PRECIFICACAO_PDV_PASSWORD";
constexpr const char* kDriverName = "PRECIFICACAO_DRIVER";
constexpr const char* kOracleClientName = "PRECIFICACAO_ORACLE_CLIENT";
constexpr const char* kDatabasePasswordName = "PRECIFICACAO_DB_PASSWORD";
constexpr const char* kSettingsFileName = "PRECIFICACAO_SETTINGS";
constexpr const char* kMinimumMarginName = "PRECIFICACAO_MARGEM_MINIMA";

// Checks that only the running user can read the file, then reads its
// NAME=VALUE lines. Blank lines and lines starting with "#" are comments.
std::map<std::string, std::string> readSettingsFile(const std::string& path) {
  // stat follows links, so a link to a regular file passes the checks below, and they apply to the
  // file it points to.
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    throw SettingsError("Arquivo de configuração " + path + " (PRECIFICACAO_SETTINGS) inacessível: " +
                        std::strerror(errno));
  }
  if (!S_ISREG(status.st_mode)) {
    throw SettingsError("Arquivo de configuração " + path + " (PRECIFICACAO_SETTINGS) não é um arquivo comum.");
  }
  // The owner is compared with the real user id from getuid.
  if (status.st_uid != ::getuid()) {
    throw SettingsError("Arquivo de configuração " + path +
                        " (PRECIFICACAO_SETTINGS) pertence a outro usuário; ele guarda senhas e deve ser do usuário "
                        "que executa o programa.");
  }
  // Any group or other bit, whether read, write or execute, fails: 0600 and 0400 pass, 0640 fails.
  if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    throw SettingsError("Arquivo de configuração " + path +
                        " (PRECIFICACAO_SETTINGS) pode ser acessado por outros usuários; ele guarda senhas: "
                        "use chmod 600.");
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    throw SettingsError("Arquivo de configuração " + path + " (PRECIFICACAO_SETTINGS) não pode ser lido: " +
                        std::strerror(errno));
  }
  const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::map<std::string, std::string> values;
  int lineNumber = 0;
  for (const std::string_view line : splitLines(content)) {
    // Every line is counted, comments and blank lines included, so error messages give the file's
    // own line number.
    ++lineNumber;
    const std::size_t firstVisible = line.find_first_not_of(" \t");
    if (firstVisible == std::string_view::npos || line[firstVisible] == '#') continue;
    const std::size_t equals = line.find('=');
    // The line may hold a password: its text is never quoted back.
    if (equals == std::string_view::npos) {
      throw SettingsError("Arquivo de configuração " + path + ", linha " + std::to_string(lineNumber) +
                          ": esperado NOME=VALOR.");
    }
    // The name starts at the first visible character and its trailing spaces are trimmed. The
    // value is everything after the first '=', kept as it is, spaces and further '=' included.
    std::string name(line.substr(firstVisible, equals - firstVisible));
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
    // emplace keeps the first occurrence of a name, so a later duplicate line is ignored.
    values.emplace(std::move(name), std::string(line.substr(equals + 1)));
  }
  return values;
}

DatabaseDriver driverFromName(const std::string& name) {
  // Matching is case-sensitive, so "Oracle" throws.
  if (name.empty() || name == "embedded") return DatabaseDriver::Embedded;
  if (name == "oracle") return DatabaseDriver::Oracle;
  throw SettingsError("Driver de banco de dados desconhecido em PRECIFICACAO_DRIVER: \"" + name +
                      "\" (use embedded ou oracle).");
}

// Empty means unset, as for the other settings.
std::optional<unsigned> callTimeoutFromText(const std::string& text) {
  if (text.empty()) return std::nullopt;
  unsigned milliseconds = 0;
  // from_chars for unsigned refuses signs, leading spaces, trailing text such as "5ms", and values
  // beyond unsigned's range.
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), milliseconds);
  if (failure != std::errc() || end != text.data() + text.size()) {
    throw SettingsError(std::string("Tempo limite inválido em ") + dataaccess::kOracleCallTimeoutSetting + ": \"" +
                        text + "\" (use um número inteiro de milissegundos; 0 para sem limite).");
  }
  return milliseconds;
}

std::optional<double> numberFromText(std::string text) {
  for (char& character : text) {
    // Accepts a decimal comma: " 12,5 " gives 12.5. from_chars also parses "inf" and "nan", which
    // the isfinite test refuses.
    if (character == ',') character = '.';
  }
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.erase(text.begin());
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  double value = 0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || failure != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// "1:12.5;9:15"; empty means none.
std::map<double, double> minimumMarginsFromText(const std::string& text) {
  std::map<double, double> margins;
  const auto fail = [&](const std::string& pair) {
    return SettingsError(std::string("Margem mínima inválida em ") + kMinimumMarginName + ": \"" + pair +
                         "\" (use EMPRESA:PERCENTUAL separados por ponto e vírgula, como 1:12.5;9:15).");
  };
  std::size_t start = 0;
  // The <= condition processes the text after the last ';'. An empty text or a trailing ';' yields
  // a blank pair, which is skipped. Example: "1:12.5;9:15" gives {1: 12.5, 9: 15}.
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(';', start), text.size());
    const std::string pair = text.substr(start, end - start);
    start = end + 1;
    if (pair.find_first_not_of(" \t") == std::string::npos) continue;
    const std::size_t colon = pair.find(':');
    if (colon == std::string::npos) throw fail(pair);
    const std::optional<double> company = numberFromText(pair.substr(0, colon));
    const std::optional<double> margin = numberFromText(pair.substr(colon + 1));
    // The company must be a whole number of 0 or more, so "1.5:10" and "-1:10" throw. The margin
    // may be any finite number.
    if (!company || !margin || *company != std::floor(*company) || *company < 0) throw fail(pair);
    // A repeated company, as in "1:10;1:12", throws on its second pair.
    if (!margins.emplace(*company, *margin).second) throw fail(pair);
  }
  return margins;
}

}  // namespace

std::optional<double> minimumMarginOf(const InstallationSettings& settings, double company) {
  // Exact lookup on the double key: company 1.0 finds the entry written "1".
  const auto found = settings.minimumMargins.find(company);
  if (found == settings.minimumMargins.end()) return std::nullopt;
  return found->second;
}

std::optional<std::string> processEnvironment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

InstallationSettings loadInstallationSettings(const EnvironmentLookup& environment) {
  std::map<std::string, std::string> fileValues;
  // The file is read only when the variable names a path. An empty value means no file.
  if (const auto path = environment(kSettingsFileName); path && !path->empty()) {
    fileValues = readSettingsFile(*path);
  }
  const auto setting = [&](const char* name) -> std::string {
    // An environment variable that is set, even to an empty value, wins over the file's entry of
    // the same name.
    if (auto value = environment(name)) return *value;
    const auto found = fileValues.find(name);
    return found == fileValues.end() ? std::string() : found->second;
  };
  InstallationSettings settings;
  settings.rolePassword = setting(kRolePasswordName);
  settings.pointOfSalePassword = setting(kPointOfSalePasswordName);
  settings.databasePassword = setting(kDatabasePasswordName);
  // The passwords are read before the driver. A bad driver, timeout or margin text throws
  // SettingsError and no settings are returned.
  settings.driver = driverFromName(setting(kDriverName));
  settings.oracleClient = setting(kOracleClientName);
  settings.oracleCallTimeoutMs = callTimeoutFromText(setting(dataaccess::kOracleCallTimeoutSetting));
  settings.minimumMargins = minimumMarginsFromText(setting(kMinimumMarginName));
  return settings;
}

void checkRolePassword(const std::string& rolePassword) {
  if (rolePassword.empty()) {
    throw SettingsError(
        "A senha do papel da aplicação não foi configurada: defina PRECIFICACAO_ROLE_PASSWORD ou um arquivo "
        "PRECIFICACAO_SETTINGS.");
  }
  for (const char character : rolePassword) {
    // Only ASCII letters and digits are allowed: "Abc123" passes, while "abc-1" or an accented
    // letter throws. The message never quotes the password.
    const bool letterOrDigit = (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z') ||
                               (character >= '0' && character <= '9');
    if (!letterOrDigit) {
      throw SettingsError("A senha do papel da aplicação configurada tem caracteres inválidos: só letras e dígitos.");
    }
  }
}

}  // namespace session
