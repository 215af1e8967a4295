// The demo's scripts as a newcomer runs them, each as a subprocess: without a
// display scripts/demo.sh says so and how to run on a virtual display before
// it builds anything, and scripts/run-host.sh starts the host with a private
// runtime folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// exitCode stays -1 when popen fails or when the child does not exit normally, for example when a
// signal ends it, so such a run can never pass a check on its exit code.
struct RunResult {
  int exitCode = -1;
  std::string output;  // standard output and error together
};

// Runs the command through the shell with standard error folded into the pipe, reads it in
// 4096-byte chunks until fread returns 0, and takes the exit code from the wait status pclose
// returns.
RunResult run(const std::string& command) {
  RunResult result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char chunk[4096];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) result.output.append(chunk, got);
  const int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

class DemoScripts : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name carries the process id, so test processes running side by side get separate
    // folders; remove_all first clears whatever an earlier process with the same id left behind.
    m_folder = std::filesystem::temp_directory_path() / ("demo_scripts_test_" + std::to_string(::getpid()));
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
  }
  void TearDown() override { std::filesystem::remove_all(m_folder); }

  // PRECIFICACAO_SOURCE_DIR has to expand to a string literal, so the scripts run from the source
  // tree.
  static std::string script(const char* name) { return std::string(PRECIFICACAO_SOURCE_DIR) + "/scripts/" + name; }

  std::filesystem::path m_folder;
};

TEST_F(DemoScripts, WithoutADisplayTheDemoSaysHowToRunBeforeBuilding) {
  struct Case {
    const char* display;  // nullptr: not set
    const char* says;
  };
  const Case cases[] = {
      {nullptr, "Nenhum display gráfico disponível (DISPLAY não definido)."},
      {":987", "O display :987 não está acessível (servidor X não encontrado)."},
  };
  for (const Case& testCase : cases) {
    const std::filesystem::path build = m_folder / "build";
    // When display is null this is empty and DISPLAY stays unset, because the env -u options
    // before it already removed any inherited value; otherwise DISPLAY=:987 is set again after
    // them.
    const std::string display = testCase.display != nullptr ? std::string("DISPLAY=") + testCase.display : "";
    // The build folder sits inside the fresh test folder and does not exist yet, so any build step
    // the script took would create it and fail the last check.
    const RunResult result = run("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + display +
                                 " PRECIFICACAO_BUILD_DIR='" + build.string() + "' " + script("demo.sh"));
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find(testCase.says), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("scripts/install-deps.sh --xvfb"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("xvfb-run -a scripts/demo.sh"), std::string::npos) << result.output;
    EXPECT_FALSE(std::filesystem::exists(build)) << "the demo built before looking for a display";
  }
}

// A host that prints the runtime folder it was given, in a build folder of its own.
TEST_F(DemoScripts, TheHostStartsWithAPrivateRuntimeFolder) {
  const std::filesystem::path build = m_folder / "build";
  std::filesystem::create_directories(build / "tools" / "host");
  std::filesystem::create_directories(build / "tools" / "suitedb");
  // Both programs are shell scripts that print XDG_RUNTIME_DIR; owner_all gives the owner read,
  // write and execute, so run-host.sh can start them.
  for (const char* program : {"tools/host/precificacao-host", "tools/suitedb/suitedb"}) {
    std::ofstream(build / program) << "#!/bin/sh\necho \"runtime=$XDG_RUNTIME_DIR\"\n";
    std::filesystem::permissions(build / program, std::filesystem::perms::owner_all);
  }
  const std::filesystem::path database = m_folder / "demo.db";
  // An empty file, so the database path handed to the script names an existing file.
  std::ofstream(database) << "";
  // TMPDIR points into the test folder, so any runtime folder the script makes under it is removed
  // by TearDown; each value is single-quoted for the shell.
  const std::string common = "PRECIFICACAO_BUILD_DIR='" + build.string() + "' PRECIFICACAO_DEMO_DATABASE='" +
                             database.string() + "' TMPDIR='" + m_folder.string() + "' ";

  const RunResult unset = run("env -u XDG_RUNTIME_DIR " + common + script("run-host.sh"));
  ASSERT_EQ(unset.exitCode, 0) << unset.output;
  // The folder the script picks: TMPDIR plus precificacao-runtime- and the user id, so uid 1000
  // gives <test folder>/precificacao-runtime-1000.
  const std::string expected = (m_folder / ("precificacao-runtime-" + std::to_string(::getuid()))).string();
  // The whole output must equal this one line, so nothing else may be printed on this path.
  EXPECT_EQ(unset.output, "runtime=" + expected + "\n");
  struct stat status {};
  ASSERT_EQ(::stat(expected.c_str(), &status), 0);
  EXPECT_TRUE(S_ISDIR(status.st_mode));
  // Only the permission bits are compared: 0700 lets nobody but the owner in.
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  EXPECT_EQ(status.st_uid, ::getuid());

  const std::filesystem::path own = m_folder / "own";
  // The own folder is never created here; the check is only that the path named in the environment
  // reaches the host unchanged.
  const RunResult set = run("env XDG_RUNTIME_DIR='" + own.string() + "' " + common + script("run-host.sh"));
  EXPECT_EQ(set.output, "runtime=" + own.string() + "\n") << "a folder the environment names is kept";
}

}  // namespace
