// The suitedb program end to end: create a small database with a user of its
// own, then run statements on it through the module's session steps and read
// the JSON lines back; errors give the database's message and a non-zero exit.
// Passwords reach it through the environment, never the command line, and a
// file that is no development database is left exactly as it was.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/suitedb_fixture.h"

#ifndef SUITEDB_TOOL_PATH
#error "SUITEDB_TOOL_PATH names the built suitedb program"
#endif

namespace {

// status stays -1 when the program could not be started or did not exit normally, which keeps that
// case apart from every real exit code.
struct RunResult {
  int status = -1;
  std::string output;
  std::string errors;
};

// Single quotes make every character literal to /bin/sh, which popen uses. Each embedded quote
// becomes '\'' (close, escaped quote, reopen), so it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char character : text) {
    if (character == '\'') {
      quoted += "'\\''";
    } else {
      quoted += character;
    }
  }
  return quoted + "'";
}

// The program itself creates tool.db once for the suite, with the user Ana and its passwords taken
// from the environment. Every run is a separate process, and so a separate database session.
class ToolTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = new suitedbtest::TemporaryFolder;
    path = folder->file("tool.db");
    // The output check expects the user name upper-cased as ANA, even though it was given as Ana.
    const RunResult created = run({"create", path, "--products", "20", "--seed", "3", "--user", "Ana"},
                                  {{"PRECIFICACAO_DB_PASSWORD", "pw-1"}, {"PRECIFICACAO_ROLE_PASSWORD", "ROLE123"}});
    ASSERT_EQ(created.status, 0) << created.errors;
    ASSERT_NE(created.output.find("database user ANA"), std::string::npos) << created.output;
  }
  static void TearDownTestSuite() {
    delete folder;
    folder = nullptr;
  }
  // The role password is set in this process for each test, and the children inherit it because
  // run does not remove it. One test overrides it, and TearDown clears it again.
  void SetUp() override { setenv("PRECIFICACAO_ROLE_PASSWORD", "ROLE123", 1); }
  void TearDown() override { unsetenv("PRECIFICACAO_ROLE_PASSWORD"); }

  // Runs the program with the extra environment variables, without a
  // terminal on standard input.
  static RunResult run(const std::vector<std::string>& arguments,
                       const std::vector<std::pair<std::string, std::string>>& environment = {}) {
    // env -u drops the database password and settings variables inherited from the caller, so the
    // only password a run sees is the one its case passes; the role password is kept, as SetUp
    // provides it.
    std::string command = "env -u PRECIFICACAO_DB_PASSWORD -u PRECIFICACAO_SETTINGS";
    for (const auto& [name, value] : environment) command += " " + name + "=" + shellQuoted(value);
    command += " " + shellQuoted(SUITEDB_TOOL_PATH);
    for (const std::string& argument : arguments) command += " " + shellQuoted(argument);
    const std::string errorsPath = folder->file("errors.txt");
    // Reading standard input from /dev/null means a password prompt gets end of file instead of
    // waiting. Standard error goes to a file because popen captures only standard output.
    command += " </dev/null 2>" + shellQuoted(errorsPath);
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    // Output is read until fread returns 0, the end of the pipe, before pclose waits, so the child
    // is never left blocked on a full pipe.
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, read);
    const int status = pclose(pipe);
    // pclose returns a wait status; only a normal exit gives its exit code, and a signal leaves
    // -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream errors(errorsPath);
    result.errors.assign(std::istreambuf_iterator<char>(errors), std::istreambuf_iterator<char>());
    return result;
  }
  // The user is written in lower case, ana, which must log in as the user created as Ana; extra
  // arguments such as --bind come after the user.
  static RunResult sql(const std::string& statement, std::vector<std::string> extra = {}) {
    std::vector<std::string> arguments{"sql", path, statement, "--user", "ana"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return run(arguments, {{"PRECIFICACAO_DB_PASSWORD", "pw-1"}});
  }

  static std::string content(const std::string& file) {
    std::ifstream stream(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  }

  static inline suitedbtest::TemporaryFolder* folder = nullptr;
  static inline std::string path;
};

// Each row is one line holding one JSON object. The unquoted column keeps the upper-case name
// CODIGO_EMPRESA, the quoted alias "Razão" keeps its case and its UTF-8 letter, and numbers are
// written without quotes.
TEST_F(ToolTest, PrintsEachRowAsAJsonObjectWithTheStatementsColumnNames) {
  const RunResult result =
      sql("select codigo_empresa, razao_social \"Razão\" from zepra_fis.empresa where codigo_empresa <= :e"
          " order by codigo_empresa",
          {"--bind", "e=2"});
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(result.output,
            "{\"CODIGO_EMPRESA\": 1, \"Razão\": \"Zepra Distribuidora de Alimentos Ltda\"}\n"
            "{\"CODIGO_EMPRESA\": 2, \"Razão\": \"Zepra Frigorífico Ltda\"}\n");
}

// The text after '=' sets the bind's type. "null" is SQL NULL, so nvl gives 'vazio'; "text:" keeps
// 12 as a string; a value with a quote and a backslash must come back JSON-escaped; "date:"
// compares as a date, and no invoice is on or after 2999-01-01; "e=3" matches the numeric company
// code.
TEST_F(ToolTest, BindsTakeNullTextDatesAndNumbers) {
  struct Case {
    std::string bind;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"v=null", "{\"V\": \"vazio\"}\n"},
      {"v=text:12", "{\"V\": \"12\"}\n"},
      {"v=quote\" back\\slash", "{\"V\": \"quote\\\" back\\\\slash\"}\n"},
  };
  for (const Case& testCase : cases) {
    const RunResult result = sql("select nvl(:v, 'vazio') V from dual", {"--bind", testCase.bind});
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.output, testCase.line) << testCase.bind;
  }
  const RunResult dated = sql("select count(*) N from zepra_ven.nota_fiscal where data_faturamento >= :d",
                              {"--bind", "d=date:2999-01-01"});
  EXPECT_EQ(dated.output, "{\"N\": 0}\n") << dated.errors;
  const RunResult numbered =
      sql("select count(*) N from zepra_fis.empresa where codigo_empresa = :e", {"--bind", "e=3"});
  EXPECT_EQ(numbered.output, "{\"N\": 1}\n") << numbered.errors;
}

// A BEGIN...END block succeeds without printing anything. The next run is a new process, so
// Get_Empresa reports 0 rather than the 2 that was just set.
TEST_F(ToolTest, RunsBlocksThroughTheSessionSteps) {
  const RunResult block = sql("BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(:e); END;", {"--bind", "e=2"});
  EXPECT_EQ(block.status, 0) << block.errors;
  EXPECT_EQ(block.output, "");
  const RunResult session = sql("select user U, ZEPRA.PKG_ZEPRA.Get_Empresa EMPRESA from dual");
  EXPECT_EQ(session.output, "{\"U\": \"ANA\", \"EMPRESA\": 0}\n") << "each run is a new session" << session.errors;
}

// Errors reported by the database, including create on an existing file, exit with 1; usage errors
// such as a missing password, statement or option, or an unsafe role password, exit with 2. Every
// failure leaves standard output empty.
TEST_F(ToolTest, ErrorsCarryTheDatabasesMessage) {
  struct Case {
    std::vector<std::string> arguments;
    std::string password;  // PRECIFICACAO_DB_PASSWORD; empty: unset
    int status;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"sql", path, "select * from zepra_ven.nada", "--user", "ana"}, "pw-1", 1, "ORA-00942"},
      {{"sql", path, "select 1 from dual", "--user", "ana"}, "wrong", 1,
       "ORA-01017: invalid username/password; logon denied"},
      {{"sql", path, "select 1 from dual", "--user", "ana"}, "", 2, "the password of ana is missing"},
      {{"sql", path}, "pw-1", 2, "STATEMENT"},
      {{"sql", path, "select 1 from dual", "--usr", "ana"}, "pw-1", 2, "unknown option --usr"},
      {{"create", path}, "", 1, "exists already"},
      {{"create", folder->file("other.db"), "--role-password", "not safe!"}, "", 2, "letters and digits"},
      {{"create", folder->file("other.db"), "--user", "BETO"}, "", 2, "the password of BETO is missing"},
  };
  for (const Case& testCase : cases) {
    std::vector<std::pair<std::string, std::string>> environment;
    // An empty password in a case leaves the variable unset rather than setting it to an empty
    // string.
    if (!testCase.password.empty()) environment.emplace_back("PRECIFICACAO_DB_PASSWORD", testCase.password);
    const RunResult result = run(testCase.arguments, environment);
    // The message names the subcommand and the last argument, so a failing case can be told apart
    // from the others.
    EXPECT_EQ(result.status, testCase.status) << testCase.arguments[0] << " " << testCase.arguments.back();
    EXPECT_NE(result.errors.find(testCase.message), std::string::npos) << result.errors;
    EXPECT_EQ(result.output, "");
  }
}

// This overrides SetUp's role password for this test only. The error must carry ORA-01979, and the
// wrong password text must appear nowhere in standard error.
TEST_F(ToolTest, AWrongRolePasswordFailsWithoutShowingIt) {
  setenv("PRECIFICACAO_ROLE_PASSWORD", "WRONGROLE9", 1);
  const RunResult result = sql("select 1 X from dual");
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.errors.find("ORA-01979"), std::string::npos) << result.errors;
  EXPECT_EQ(result.errors.find("WRONGROLE9"), std::string::npos);
}

// The settings file is chmod-ed to 0600, and the call is checked before use. The cases cover each
// of the three sources and show that --password wins over a wrong PRECIFICACAO_DB_PASSWORD.
TEST_F(ToolTest, ThePasswordComesFromTheEnvironmentTheSettingsFileOrTheScriptsOption) {
  const std::string settings = folder->file("settings.conf");
  std::ofstream(settings) << "PRECIFICACAO_DB_PASSWORD=pw-1\nPRECIFICACAO_ROLE_PASSWORD=ROLE123\n";
  ASSERT_EQ(chmod(settings.c_str(), 0600), 0);
  struct Case {
    const char* label;
    std::vector<std::string> extraArguments;
    std::vector<std::pair<std::string, std::string>> environment;
  };
  const std::vector<Case> cases = {
      {"environment", {}, {{"PRECIFICACAO_DB_PASSWORD", "pw-1"}}},
      {"settings file", {}, {{"PRECIFICACAO_SETTINGS", settings}}},
      {"option", {"--password", "pw-1"}, {}},
      {"option before environment", {"--password", "pw-1"}, {{"PRECIFICACAO_DB_PASSWORD", "wrong"}}},
  };
  for (const Case& testCase : cases) {
    std::vector<std::string> arguments{"sql", path, "select user U from dual", "--user", "ana"};
    arguments.insert(arguments.end(), testCase.extraArguments.begin(), testCase.extraArguments.end());
    const RunResult result = run(arguments, testCase.environment);
    EXPECT_EQ(result.status, 0) << testCase.label << ": " << result.errors;
    EXPECT_EQ(result.output, "{\"U\": \"ANA\"}\n") << testCase.label;
  }
}

// No password variable is passed and no --user is given, and creation still succeeds; the file's
// permission bits must then be exactly 0600.
TEST_F(ToolTest, ANewDatabaseIsReadableByItsOwnerOnly) {
  const std::string created = folder->file("owner-only.db");
  const RunResult result = run({"create", created, "--products", "20"});
  ASSERT_EQ(result.status, 0) << result.errors;
  struct stat status {};
  ASSERT_EQ(stat(created.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

// Each kind of file that is not a development database is tried with a wrong and a right password.
// The run must exit with 1, the bytes must be identical afterwards, and no -wal file may appear
// next to the file.
TEST_F(ToolTest, AFileThatIsNoDevelopmentDatabaseIsLeftAsItWas) {
  struct Case {
    const char* label;
    const char* setUp;  // raw SQL for an SQLite file; nullptr: the bytes below as they are
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"empty file", nullptr, ""},
      {"text file", nullptr, "not a database\n"},
      {"other SQLite database", "CREATE TABLE notas (texto TEXT); INSERT INTO notas VALUES ('x');", ""},
  };
  for (const Case& testCase : cases) {
    const std::string other = folder->file("other.db");
    // remove returns false without throwing when the file is absent, so every case, the first
    // included, starts from a fresh path.
    std::filesystem::remove(other);
    if (testCase.setUp != nullptr) {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(db, testCase.setUp, nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(db);
    } else {
      // An empty bytes string makes a zero-length file, a file that SQLite itself would open as an
      // empty database.
      std::ofstream(other, std::ios::binary) << testCase.bytes;
    }
    const std::string before = content(other);
    for (const char* password : {"wrong", "pw-1"}) {
      const RunResult result =
          run({"sql", other, "select 1 x from dual", "--user", "ana"}, {{"PRECIFICACAO_DB_PASSWORD", password}});
      EXPECT_EQ(result.status, 1) << testCase.label;
      EXPECT_EQ(content(other), before) << testCase.label << ": the file was changed";
      EXPECT_FALSE(std::filesystem::exists(other + "-wal")) << testCase.label;
    }
  }
  // A path that does not exist must fail with ORA-12154 and must not be created, although plain
  // sqlite3_open would create it.
  const std::string missing = folder->file("missing.db");
  const RunResult result = run({"sql", missing, "select 1 x from dual"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.errors.find("ORA-12154"), std::string::npos) << result.errors;
  EXPECT_FALSE(std::filesystem::exists(missing)) << "a missing file was created";
}

}  // namespace
