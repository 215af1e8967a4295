// Installation settings: environment, settings file and its permissions, and
// the role password's form. No error message may carry a password.
#include "session/installation_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace session {
namespace {

// Each test gets its own folder named from the process id and the test name, so parallel runs and
// tests never share a settings file.
class InstallationSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = std::filesystem::temp_directory_path() /
               ("settings_test_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(m_folder);
  }
  // Removes the folder with everything written into it.
  void TearDown() override { std::filesystem::remove_all(m_folder); }

  std::string writeSettingsFile(const std::string& content, mode_t mode) {
    const auto path = m_folder / "precificacao.conf";
    // The temporary stream is flushed and closed at the end of this statement, before chmod runs.
    // The explicit chmod sets exact bits whatever the process umask is.
    std::ofstream(path, std::ios::binary) << content;
    ::chmod(path.c_str(), mode);
    // Returns the path in the form the PRECIFICACAO_SETTINGS variable takes.
    return path.string();
  }

  EnvironmentLookup environment() const {
    // The lookup reads m_environment through this at call time. A name absent from the map gives
    // nullopt, which differs from a variable set to an empty string. The lookup must not outlive
    // the fixture.
    return [this](const std::string& name) -> std::optional<std::string> {
      const auto found = m_environment.find(name);
      if (found == m_environment.end()) return std::nullopt;
      return found->second;
    };
  }

  std::filesystem::path m_folder;
  std::map<std::string, std::string> m_environment;
};

TEST_F(InstallationSettingsTest, NothingConfiguredGivesEmptyPasswordsAndTheEmbeddedDriver) {
  // With no variables and no settings file, every password is empty and the driver falls back to
  // Embedded.
  const auto settings = loadInstallationSettings(environment());
  EXPECT_EQ(settings.rolePassword, "");
  EXPECT_EQ(settings.pointOfSalePassword, "");
  EXPECT_EQ(settings.databasePassword, "");
  EXPECT_EQ(settings.driver, DatabaseDriver::Embedded);
}

TEST_F(InstallationSettingsTest, FileSuppliesWhatTheEnvironmentDoesNotSet) {
  // The file mixes a comment, a blank line and a CRLF line ending. All three must be tolerated, or
  // loading would throw before any value is checked.
  m_environment["PRECIFICACAO_SETTINGS"] = writeSettingsFile(
      "# installation\n\nPRECIFICACAO_ROLE_PASSWORD=FROMFILE1\r\nPRECIFICACAO_PDV_PASSWORD=pdvfromfile\n"
      "PRECIFICACAO_DRIVER=oracle\nPRECIFICACAO_ORACLE_CLIENT=/opt/oracle/instantclient/libclntsh.so\n"
      "PRECIFICACAO_DB_PASSWORD=dbfromfile\n",
      0600);
  // Set in the environment as well, so the environment takes precedence for this one name.
  m_environment["PRECIFICACAO_ROLE_PASSWORD"] = "FROMENV2";
  const auto settings = loadInstallationSettings(environment());
  // The environment value wins over the file's value.
  EXPECT_EQ(settings.rolePassword, "FROMENV2");
  // Names the environment does not set come from the file, including the driver and the client
  // library path.
  EXPECT_EQ(settings.pointOfSalePassword, "pdvfromfile");
  EXPECT_EQ(settings.databasePassword, "dbfromfile");
  EXPECT_EQ(settings.driver, DatabaseDriver::Oracle);
  EXPECT_EQ(settings.oracleClient, "/opt/oracle/instantclient/libclntsh.so");
}

TEST_F(InstallationSettingsTest, FileOthersCanReadIsRefusedWithoutShowingItsContent) {
  // Each mode gives read access to group or others: 0640 group, 0604 others, 0660 group. All of
  // them must be refused.
  for (const mode_t mode : {0640, 0604, 0660}) {
    m_environment["PRECIFICACAO_SETTINGS"] = writeSettingsFile("PRECIFICACAO_ROLE_PASSWORD=SECRETROLE9\n", mode);
    try {
      loadInstallationSettings(environment());
      // ADD_FAILURE, not FAIL, so an accepted mode still lets the loop try the remaining modes.
      ADD_FAILURE() << "mode " << std::oct << mode << " was accepted";
    } catch (const SettingsError& error) {
      // The message must tell the user the fix (chmod 600) and must never include the file's
      // secret.
      EXPECT_NE(std::string(error.what()).find("chmod 600"), std::string::npos) << error.what();
      EXPECT_EQ(std::string(error.what()).find("SECRETROLE9"), std::string::npos);
    }
  }
}

TEST_F(InstallationSettingsTest, MalformedOrMissingFileIsAnErrorThatNamesNoValue) {
  m_environment["PRECIFICACAO_SETTINGS"] = writeSettingsFile("PRECIFICACAO_ROLE_PASSWORD=OK1\nSECRETROLE9\n", 0600);
  try {
    loadInstallationSettings(environment());
    FAIL() << "a line without NAME=VALUE was accepted";
  } catch (const SettingsError& error) {
    EXPECT_NE(std::string(error.what()).find("linha 2"), std::string::npos) << error.what();
    EXPECT_EQ(std::string(error.what()).find("SECRETROLE9"), std::string::npos);
  }
  // A path that does not exist is an error, not a silent fallback to defaults.
  m_environment["PRECIFICACAO_SETTINGS"] = (m_folder / "missing.conf").string();
  EXPECT_THROW(loadInstallationSettings(environment()), SettingsError);
  // A folder given as the settings file is refused too.
  m_environment["PRECIFICACAO_SETTINGS"] = m_folder.string();
  EXPECT_THROW(loadInstallationSettings(environment()), SettingsError);
}

TEST_F(InstallationSettingsTest, CallTimeoutIsWholeMillisecondsOrRefusedNamingTheSetting) {
  struct Case {
    const char* text;
    std::optional<unsigned> milliseconds;
    bool refused;
  };
  // An empty value means unset. The accepted range runs from 0 up to the largest 32-bit unsigned
  // value, and one more overflows and is refused. A sign, unit suffix, leading blank or fraction
  // is also refused.
  const Case cases[] = {
      {"", std::nullopt, false},   {"0", 0u, false},          {"45000", 45000u, false},
      {"4294967295", 4294967295u, false}, {"4294967296", std::nullopt, true}, {"-1", std::nullopt, true},
      {"30s", std::nullopt, true}, {" 500", std::nullopt, true}, {"1.5", std::nullopt, true},
  };
  for (const Case& testCase : cases) {
    m_environment["PRECIFICACAO_ORACLE_CALL_TIMEOUT_MS"] = testCase.text;
    try {
      const auto settings = loadInstallationSettings(environment());
      // Reaching here means loading succeeded, which is wrong for cases marked refused.
      EXPECT_FALSE(testCase.refused) << '"' << testCase.text << "\" was accepted";
      EXPECT_EQ(settings.oracleCallTimeoutMs, testCase.milliseconds) << testCase.text;
    } catch (const SettingsError& error) {
      EXPECT_TRUE(testCase.refused) << testCase.text << ": " << error.what();
      // Every refusal must name the variable, so the user knows which setting to correct.
      EXPECT_NE(std::string(error.what()).find("PRECIFICACAO_ORACLE_CALL_TIMEOUT_MS"), std::string::npos)
          << error.what();
    }
  }
  // The variable is removed so the value can only come from the file. This shows the file also
  // supplies the timeout.
  m_environment.erase("PRECIFICACAO_ORACLE_CALL_TIMEOUT_MS");
  m_environment["PRECIFICACAO_SETTINGS"] = writeSettingsFile("PRECIFICACAO_ORACLE_CALL_TIMEOUT_MS=120000\n", 0600);
  EXPECT_EQ(loadInstallationSettings(environment()).oracleCallTimeoutMs, 120000u);
}

TEST_F(InstallationSettingsTest, MinimumMarginsArePerCompanyNoneByDefaultOrRefusedNamingTheSetting) {
  struct Case {
    const char* text;
    std::map<double, double> margins;
    bool refused;
  };
  // Entries are company:margin separated by ';'. A trailing ';' and a blank after it are allowed,
  // and a ',' decimal reads like '.' (15,25 is 15.25). A missing margin, a non-numeric or
  // fractional company, a percent sign or a repeated company is refused.
  const Case cases[] = {
      {"", {}, false},
      {"9:15", {{9, 15}}, false},
      {"1:12.5; 9:15,25;", {{1, 12.5}, {9, 15.25}}, false},
      {"0:-2", {{0, -2}}, false},  // a negative floor is a floor
      {"9", {}, true},
      {"9:", {}, true},
      {"x:15", {}, true},
      {"9:15%", {}, true},
      {"1.5:10", {}, true},
      {"9:15;9:20", {}, true},  // the same company twice
  };
  for (const Case& testCase : cases) {
    // Each case overwrites the same variable, so cases do not accumulate.
    m_environment["PRECIFICACAO_MARGEM_MINIMA"] = testCase.text;
    try {
      const auto settings = loadInstallationSettings(environment());
      EXPECT_FALSE(testCase.refused) << '"' << testCase.text << "\" was accepted";
      EXPECT_EQ(settings.minimumMargins, testCase.margins) << testCase.text;
    } catch (const SettingsError& error) {
      EXPECT_TRUE(testCase.refused) << testCase.text << ": " << error.what();
      EXPECT_NE(std::string(error.what()).find("PRECIFICACAO_MARGEM_MINIMA"), std::string::npos) << error.what();
    }
  }
  m_environment.erase("PRECIFICACAO_MARGEM_MINIMA");
  m_environment["PRECIFICACAO_SETTINGS"] = writeSettingsFile("PRECIFICACAO_MARGEM_MINIMA=3:8\n", 0600);
  const auto fromFile = loadInstallationSettings(environment());
  // minimumMarginOf returns the configured margin for a listed company and nullopt for any other.
  EXPECT_EQ(minimumMarginOf(fromFile, 3), 8);
  EXPECT_EQ(minimumMarginOf(fromFile, 4), std::nullopt);
}

TEST_F(InstallationSettingsTest, UnknownDriverIsRefused) {
  // An unknown driver name is an error instead of a fallback to the default driver.
  m_environment["PRECIFICACAO_DRIVER"] = "odbc";
  EXPECT_THROW(loadInstallationSettings(environment()), SettingsError);
}

TEST(RolePasswordForm, OnlyLettersAndDigitsReachTheStatement) {
  // Upper- and lower-case letters and digits are accepted.
  EXPECT_NO_THROW(checkRolePassword("ABC123XYZ0987654321QWERTYUIOP"));
  EXPECT_NO_THROW(checkRolePassword("devRole1"));
  // Refused: empty, blank, semicolon, quotes, newline and non-ASCII bytes. The literal is split
  // after the hex escapes because 'A' is a hex digit and would otherwise be read into the last
  // escape.
  for (const std::string refused : {"", "ABC DEF", "ABC;DROP", "A'B", "A\"B", "ABC\n", "SEN\xC3\x87" "A"}) {
    try {
      checkRolePassword(refused);
      // Reports only the size, so a test failure does not print the rejected password.
      ADD_FAILURE() << "accepted a role password with " << refused.size() << " bytes";
    } catch (const SettingsError& error) {
      // An empty string would be found at position 0 in any message, so the no-echo check skips
      // it.
      if (!refused.empty()) {
        EXPECT_EQ(std::string(error.what()).find(refused), std::string::npos);
      }
    }
  }
}

}  // namespace
}  // namespace session
