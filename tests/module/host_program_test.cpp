// The host program end to end: it loads the module, reports a failed call
// with the module's message, and without a display says how to run it
// instead of aborting.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "suitedb/suite_database.h"

namespace {

// Set as the database's role password and passed to the host through PRECIFICACAO_ROLE_PASSWORD.
constexpr const char* kRolePassword = "HOSTTESTROLE0123456789ABCDEFG";

struct RunResult {
  int exitCode = -1;
  std::string output;  // standard output and error together
};

class HostProgram : public ::testing::Test {
 protected:
  // Built once for the whole suite with 20 products; the folder name carries the process id, and
  // remove_all first clears leftovers from an earlier process with the same id.
  static void SetUpTestSuite() {
    s_folder = std::filesystem::temp_directory_path() / ("host_program_test_" + std::to_string(::getpid()));
    std::filesystem::remove_all(s_folder);
    std::filesystem::create_directories(s_folder);
    s_database = (s_folder / "suite.db").string();
    suitedb::CreateOptions options;
    options.products = 20;
    options.rolePassword = kRolePassword;
    suitedb::createDevelopmentDatabase(s_database, options);
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(s_folder); }

  // Runs the host with a clean display environment; environment holds
  // NAME=VALUE words put before the command.
  static RunResult runHost(const std::string& environment, const std::string& arguments) {
    // env -u removes the display variables and PRECIFICACAO_SETTINGS so the runner's own
    // environment cannot change the outcome; PRECIFICACAO_HOST_PROGRAM joins the adjacent
    // literals, so it must be a string literal; reading from /dev/null keeps the host from waiting
    // on input.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u PRECIFICACAO_SETTINGS " +
                                environment + " " PRECIFICACAO_HOST_PROGRAM " " + arguments + " 2>&1 </dev/null";
    RunResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[512];
    // Reads 512-byte chunks until fread returns 0, then takes the exit code from pclose; a run
    // ended by a signal reports -1.
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, read);
    const int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
  }

  // The values go into the command line unquoted, so they must contain no blanks or shell
  // characters.
  static std::string passwords(const std::string& databasePassword, const std::string& rolePassword) {
    return "PRECIFICACAO_DB_PASSWORD=" + databasePassword + " PRECIFICACAO_ROLE_PASSWORD=" + rolePassword;
  }

  static std::filesystem::path s_folder;
  static std::string s_database;
};

std::filesystem::path HostProgram::s_folder;
std::string HostProgram::s_database;

// Exit code 3 is expected once the connection has worked and no display is found; the absence of
// falhou shows that no module call failed on the way.
TEST_F(HostProgram, WithoutADisplayConnectsThenSaysHowToRunIt) {
  const auto result =
      runHost(passwords(suitedb::defaultPassword, kRolePassword), "--database " + s_database + " --company 2");
  EXPECT_EQ(result.exitCode, 3) << result.output;
  EXPECT_NE(result.output.find("xvfb-run"), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("falhou"), std::string::npos) << result.output;
}

TEST_F(HostProgram, ReportsTheFailedCallWithTheModuleMessage) {
  // A wrong database password makes the host exit with 1 and print the failed call's name, falhou
  // and the module's ORA message.
  auto result = runHost(passwords("wrong", kRolePassword), "--database " + s_database);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.output.find("DBSyncXE falhou: ORA-01017"), std::string::npos) << result.output;

  // Company -1 gets through the connection but the database refuses it in SetEmpresa with
  // ORA-20001.
  result = runHost(passwords(suitedb::defaultPassword, kRolePassword), "--database " + s_database + " --company -1");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.output.find("SetEmpresa falhou: ORA-20001"), std::string::npos) << result.output;

  // A library path with no file behind it also ends with 1, and the message names the file.
  result = runHost(passwords(suitedb::defaultPassword, kRolePassword),
                   "--database " + s_database + " --library " + (s_folder / "missing.so").string());
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.output.find("missing.so"), std::string::npos) << result.output;
}

TEST_F(HostProgram, RefusesIncompleteArgumentsAndAMissingPassword) {
  // Exit code 2 covers usage errors: no arguments, --database with no value, and a company that is
  // not a number.
  EXPECT_EQ(runHost("", "").exitCode, 2);
  EXPECT_EQ(runHost("", "--database").exitCode, 2);
  EXPECT_EQ(runHost("", "--database x --company abc").exitCode, 2);
  // The environment words follow env, so -u unsets the database password; the host must exit with
  // 2 and name the missing variable.
  const auto result = runHost("-u PRECIFICACAO_DB_PASSWORD", "--database " + s_database);
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.output.find("PRECIFICACAO_DB_PASSWORD"), std::string::npos) << result.output;
}

}  // namespace
