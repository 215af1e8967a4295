// The module at the end of a host process that never unloads it: after a
// good logon or a refused one, with and without LibExit, with a screen open,
// on the embedded driver and on the Oracle driver (the stand-in client
// library, which ends the process when it is called after its own teardown).
// The process must end normally: no crash, no sanitizer report, no call into
// a library that is gone, and on standard output only the calls' own failures.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>

#include "suitedb/suite_database.h"

namespace {

constexpr const char* kRolePassword = "EXITTESTROLE0123456789ABCDEFG";

struct ExitCase {
  const char* label;
  bool oracle;
  bool goodPassword;
  const char* steps;  // the host's steps after loading the module
};

void PrintTo(const ExitCase& testCase, std::ostream* stream) { *stream << testCase.label; }

class ProcessExit : public ::testing::TestWithParam<ExitCase> {
 protected:
  static void SetUpTestSuite() {
    s_folder = std::filesystem::temp_directory_path() / ("process_exit_test_" + std::to_string(::getpid()));
    std::filesystem::remove_all(s_folder);
    std::filesystem::create_directories(s_folder);
    s_database = (s_folder / "suite.db").string();
    suitedb::CreateOptions options;
    options.products = 20;
    options.rolePassword = kRolePassword;
    suitedb::createDevelopmentDatabase(s_database, options);
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(s_folder); }

  static std::filesystem::path s_folder;
  static std::string s_database;
};

std::filesystem::path ProcessExit::s_folder;
std::string ProcessExit::s_database;

TEST_P(ProcessExit, EndsNormallyWithoutUnloadingTheModule) {
  const ExitCase& exitCase = GetParam();
  const std::string password = exitCase.goodPassword ? suitedb::defaultPassword : "wrong";
  std::string environment = "env -u PRECIFICACAO_SETTINGS QT_QPA_PLATFORM=offscreen PRECIFICACAO_ROLE_PASSWORD=" +
                            std::string(kRolePassword) + " 'EXIT_HOST_CONNECTION_TEXT=SERVER NAME=" + s_database +
                            "\nUSER NAME=" + suitedb::defaultUser + "\nPASSWORD=" + password + "'";
  environment += exitCase.oracle
                     ? " PRECIFICACAO_DRIVER=oracle PRECIFICACAO_ORACLE_CLIENT=" OCI_STANDIN_LIBRARY
                     : " PRECIFICACAO_DRIVER=embedded";
  const std::string errorFile = (s_folder / (std::string(exitCase.label) + ".stderr")).string();
  const std::string command = environment + " " EXIT_HOST_PROGRAM " " PRECIFICACAO_MODULE_LIBRARY " " +
                              exitCase.steps + " 2>" + errorFile + " </dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[512];
  for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, read);
  const int status = ::pclose(pipe);
  std::string errors;
  if (FILE* file = std::fopen(errorFile.c_str(), "r")) {
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, file)) > 0;) errors.append(buffer, read);
    std::fclose(file);
  }

  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n"
                                 << errors;
  EXPECT_EQ(WEXITSTATUS(status), 0) << errors;
  // Qt's own warnings may go to standard error; reports of faults may not.
  for (const char* fault : {"oci_standin:", "Sanitizer", "runtime error"}) {
    EXPECT_EQ(errors.find(fault), std::string::npos) << errors;
  }
  if (exitCase.goodPassword) {
    EXPECT_EQ(output, "");
  } else {
    EXPECT_EQ(output.rfind("connect: ORA-01017: ", 0), 0u) << output;
    EXPECT_EQ(output.find('\n'), output.size() - 1) << output;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProcessExit,
    ::testing::Values(ExitCase{"EmbeddedLogonWithoutLibExit", false, true, "connect"},
                      ExitCase{"EmbeddedLogonWithLibExit", false, true, "connect libexit"},
                      ExitCase{"EmbeddedScreenWithoutLibExit", false, true, "connect screen"},
                      ExitCase{"EmbeddedScreenWithLibExit", false, true, "connect screen libexit"},
                      ExitCase{"EmbeddedFailedLogonWithoutLibExit", false, false, "connect"},
                      ExitCase{"EmbeddedFailedLogonWithLibExit", false, false, "connect libexit"},
                      ExitCase{"OracleLogonWithoutLibExit", true, true, "connect"},
                      ExitCase{"OracleLogonWithLibExit", true, true, "connect libexit"},
                      ExitCase{"OracleScreenWithoutLibExit", true, true, "connect screen"},
                      ExitCase{"OracleFailedLogonWithoutLibExit", true, false, "connect"},
                      ExitCase{"OracleFailedLogonWithLibExit", true, false, "connect libexit"},
                      ExitCase{"LoadedOnly", false, true, ""}),
    [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.label); });

}  // namespace
