// The Oracle driver's session when the client library behaves as the real
// one does where it hurts: a block ending in NO_DATA_FOUND, a connection lost
// in the middle of work, a call that hangs until the call timeout, a client
// too old for the timeout, a client installed under a versioned name, and
// bind handles over many executions. The faults come from the stand-in's
// switches; writes are checked through a second connection on the file.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "dataaccess/connection.h"
#include "dataaccess/errors.h"
#include "dataaccess/query.h"
#include "support/standin_database.h"
#include "oracompat/connection.h"
#include "standin_switches.h"
#include "suitedb/suite_database.h"

namespace dataaccess {
namespace {

// Every message for a lost or timed-out connection must start with this text, since the tests
// check it with rfind(..., 0); the ORA code in parentheses and the server's line follow it.
constexpr const char* kLostConnection = "A conexão com o banco de dados foi perdida e a operação não foi concluída";

// Each test starts from a fresh table whose codigo runs 1 to 2500, all with descricao 'original',
// and an open m_connection. Driver statements name it zepra.teste_sessao, while raw SQL names it
// zepra__teste_sessao, and the tests rely on both reaching the same rows.
class OracleSessionFaultsTest : public ::testing::Test {
 protected:
  // A single database file serves the whole suite, so s_database must exist before any SetUp calls
  // raw or configure.
  static void SetUpTestSuite() { s_database = std::make_unique<test_support::StandinDatabase>("oracle_session_faults"); }
  static void TearDownTestSuite() { s_database.reset(); }

  void SetUp() override {
    // The table is dropped and rebuilt through the second connection, so rows that an earlier test
    // wrote or committed never carry over.
    raw("DROP TABLE IF EXISTS zepra__teste_sessao");
    raw("CREATE TABLE zepra__teste_sessao (codigo NUMBER(9) PRIMARY KEY, descricao VARCHAR2(40), preco NUMBER(14,4))");
    // The recursive CTE inserts codigo 1..2500. With that many rows, a SELECT of all of them needs
    // more fetches than the first array, and the lost-connection test depends on that.
    raw("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 2500) "
        "INSERT INTO zepra__teste_sessao (codigo, descricao) SELECT x, 'original' FROM n");
    configure(m_connection);
    m_connection.open();
  }

  // This runs even when a test stops at a failed assertion, so a hang, delay, lost connection or
  // client version set through standin_switches does not reach later tests.
  void TearDown() override { standin_switches::resetFaults(); }

  static void configure(Connection& connection) { s_database->configure(connection); }

  // SQL on a second connection, in SQLite's own dialect.
  static void raw(const std::string& sql) { s_database->raw(sql); }

  // The first column of the first row, as text, from a second connection.
  static std::string committed(const std::string& sql) { return s_database->committed(sql); }

  // The helper uses execute rather than open, so it fits DML and PL/SQL blocks. The Query lives
  // only for this call.
  void run(const std::string& text) {
    Query query(m_connection);
    query.sql().setText(text);
    query.execute();
  }

  // The error of call, or a failure when it succeeds.
  static DatabaseError errorOf(const std::function<void()>& call) {
    try {
      call();
    } catch (const DatabaseError& error) {
      return error;
    }
    ADD_FAILURE() << "the call succeeded";
    return DatabaseError(0, "");
  }

  static inline std::unique_ptr<test_support::StandinDatabase> s_database;
  Connection m_connection;
};

// Code 0 means no error is expected. descricaoAfter is row 1 as the second connection sees it
// afterwards. In case two, the UPDATE runs before a SELECT INTO finds nothing, so the block fails
// with 1403 and row 1 stays 'original'. Case three finds its row and commits 'gravado'. Case
// four's SELECT INTO matches codigo 1 and 2, so it gives 1422.
TEST_F(OracleSessionFaultsTest, BlockEndingInNoDataFoundFailsWithOra01403AndWritesNothing) {
  struct Case {
    const char* text;
    int code;
    const char* descricaoAfter;
  };
  const Case cases[] = {
      {"BEGIN SELECT descricao INTO :d FROM zepra.teste_sessao WHERE codigo = -1; END;", 1403, "original"},
      {"DECLARE v NUMBER; BEGIN UPDATE zepra.teste_sessao SET descricao = 'gravado' WHERE codigo = 1; "
       "SELECT codigo INTO v FROM zepra.teste_sessao WHERE codigo = -1; COMMIT; END;",
       1403, "original"},
      {"DECLARE v NUMBER; BEGIN SELECT codigo INTO v FROM zepra.teste_sessao WHERE codigo = 1; "
       "UPDATE zepra.teste_sessao SET descricao = 'gravado' WHERE codigo = 1; COMMIT; END;",
       0, "gravado"},
      {"DECLARE v NUMBER; BEGIN SELECT codigo INTO v FROM zepra.teste_sessao WHERE codigo < 3; END;", 1422,
       "original"},
      // The end of rows stays what it is for a query and for DML.
      {"SELECT codigo FROM zepra.teste_sessao WHERE codigo = -1", 0, "original"},
      {"UPDATE zepra.teste_sessao SET descricao = 'nada' WHERE codigo = -1", 0, "original"},
  };
  for (const Case& testCase : cases) {
    // Case three commits 'gravado', so row 1 is put back before every case.
    raw("UPDATE zepra__teste_sessao SET descricao = 'original' WHERE codigo = 1");
    try {
      Query query(m_connection);
      query.sql().setText(testCase.text);
      // Plain queries go through open and must come back empty. Blocks and DML go through execute,
      // and only the first case has a :d to bind.
      if (query.sql().text().starts_with("SELECT")) {
        query.open();
        EXPECT_TRUE(query.isEmpty()) << testCase.text;
      } else {
        if (query.sql().text().find(":d") != std::string::npos) query.paramByName("d").setAsString("x");
        query.execute();
      }
      // This is reached only when nothing was thrown, and it fails for a case that expected an
      // error code.
      EXPECT_EQ(testCase.code, 0) << "no error from " << testCase.text;
    } catch (const DatabaseError& error) {
      EXPECT_EQ(error.code(), testCase.code) << testCase.text << ": " << error.what();
      if (testCase.code == 1403) {
        EXPECT_STREQ(error.what(), "ORA-01403: no data found");
      }
    } catch (const std::exception& error) {
      ADD_FAILURE() << testCase.text << ": " << error.what();
    }
    EXPECT_EQ(committed("SELECT descricao FROM zepra__teste_sessao WHERE codigo = 1"), testCase.descricaoAfter)
        << testCase.text;
    // None of these errors may close the session, unlike the lost-connection errors below.
    EXPECT_TRUE(m_connection.connected()) << testCase.text;
  }
}

// After the loss, every later call must give 3113 with the first message byte for byte and make no
// round trip. That includes close. A fresh open must then work and read all 2500 rows.
TEST_F(OracleSessionFaultsTest, LostConnectionFailsNowAndLaterWithOneMessageAndClosesWithoutTheServer) {
  Query worksheet(m_connection);
  worksheet.sql().setText("SELECT codigo, descricao FROM zepra.teste_sessao ORDER BY codigo");
  // The execution brings the first array; the connection goes on the next fetch.
  standin_switches::loseConnectionAfter(1);
  const DatabaseError lost = errorOf([&] { worksheet.open(); });
  EXPECT_EQ(lost.code(), 3113);
  const std::string message = lost.what();
  EXPECT_EQ(message.rfind(kLostConnection, 0), 0u) << message;
  EXPECT_NE(message.find("(ORA-03113)"), std::string::npos) << message;
  EXPECT_NE(message.find("\nORA-03113: end-of-file on communication channel"), std::string::npos) << message;
  EXPECT_FALSE(m_connection.connected());

  // The count is taken after the loss. Every later call, close included, must leave it unchanged.
  const unsigned long roundTripsAfterLoss = standin_switches::roundTrips();
  const std::function<void()> laterCalls[] = {
      [&] { worksheet.open(); },
      [&] { run("UPDATE zepra.teste_sessao SET descricao = 'depois' WHERE codigo = 1"); },
      [&] { m_connection.startTransaction(); },
      [&] { m_connection.commit(); },
      [&] { m_connection.rollback(); },
  };
  for (const auto& call : laterCalls) {
    const DatabaseError later = errorOf(call);
    EXPECT_EQ(later.code(), 3113);
    EXPECT_EQ(std::string(later.what()), message);
  }
  m_connection.close();
  EXPECT_EQ(standin_switches::roundTrips(), roundTripsAfterLoss) << "a call went to the dead server";
  EXPECT_EQ(committed("SELECT descricao FROM zepra__teste_sessao WHERE codigo = 1"), "original");

  // The network is back for a new logon.
  m_connection.open();
  EXPECT_TRUE(m_connection.connected());
  worksheet.open();
  EXPECT_EQ(worksheet.recordCount(), 2500);
}

// loseConnectionAfter(1) allows one more round trip, so the second UPDATE runs and the commit is
// the call that finds the connection gone. Neither 'parcial' row may stay, not even the one
// written before the switch was set.
TEST_F(OracleSessionFaultsTest, LostConnectionOnAWriteInsideATransactionKeepsNothing) {
  m_connection.startTransaction();
  run("UPDATE zepra.teste_sessao SET descricao = 'parcial' WHERE codigo = 1");
  standin_switches::loseConnectionAfter(1);
  run("UPDATE zepra.teste_sessao SET descricao = 'parcial' WHERE codigo = 2");
  EXPECT_EQ(errorOf([&] { m_connection.commit(); }).code(), 3113);
  EXPECT_FALSE(m_connection.connected());
  m_connection.open();
  EXPECT_TRUE(m_connection.connected());
  EXPECT_EQ(committed("SELECT count(*) FROM zepra__teste_sessao WHERE descricao = 'parcial'"), "0");
}

// Lets a hung call go after a while when the driver set no timeout, so that
// the test fails instead of waiting for good.
class HangWatchdog {
 public:
  // The thread waits up to 20 seconds for the destructor. Only if that time runs out with
  // m_finished still false does it call resetFaults, which releases a hang the driver did not
  // bound itself.
  HangWatchdog()
      : m_thread([this] {
          std::unique_lock lock(m_mutex);
          if (!m_done.wait_for(lock, std::chrono::seconds(20), [this] { return m_finished; })) {
            standin_switches::resetFaults();
          }
        }) {}
  // m_finished is set under the lock before notify. Because the wait uses a predicate, the thread
  // ends even if notify comes before it starts waiting.
  ~HangWatchdog() {
    {
      std::lock_guard lock(m_mutex);
      m_finished = true;
    }
    m_done.notify_all();
    m_thread.join();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_done;
  bool m_finished = false;
  // m_thread is declared last, so the mutex, the condition variable and m_finished are built
  // before the thread starts using them.
  std::thread m_thread;
};

// The timeout is set between close and open, and only then does the 200 ms value apply to the
// session. hangAfter(1) lets the first UPDATE through and hangs the second. The result
// 'antes,original' shows that the first write stayed and the hung one did not.
TEST_F(OracleSessionFaultsTest, HangingCallEndsAtTheCallTimeoutWithTheLostConnectionMessage) {
  m_connection.close();
  m_connection.params().set(kOracleCallTimeoutParam, "200");
  m_connection.open();
  // The watchdog is built before the hang is set, so it covers the hanging call and is joined only
  // at the end of the test.
  HangWatchdog watchdog;
  standin_switches::hangAfter(1);
  run("UPDATE zepra.teste_sessao SET descricao = 'antes' WHERE codigo = 1");
  const DatabaseError timedOut =
      errorOf([&] { run("UPDATE zepra.teste_sessao SET descricao = 'pendurado' WHERE codigo = 2"); });
  EXPECT_EQ(timedOut.code(), 3156) << timedOut.what();
  EXPECT_EQ(std::string(timedOut.what()).rfind(kLostConnection, 0), 0u) << timedOut.what();
  EXPECT_NE(std::string(timedOut.what()).find("\nORA-03156: OCI call timed out"), std::string::npos);
  EXPECT_FALSE(m_connection.connected());
  const unsigned long roundTrips = standin_switches::roundTrips();
  // After a timeout, later calls repeat 3156, not 3113, and they do so without reaching the
  // server.
  EXPECT_EQ(errorOf([&] { run("SELECT 1 FROM DUAL"); }).code(), 3156);
  m_connection.close();
  EXPECT_EQ(standin_switches::roundTrips(), roundTrips) << "a call went to the hanging server";
  EXPECT_EQ(committed("SELECT group_concat(descricao) FROM zepra__teste_sessao WHERE codigo <= 2"),
            "antes,original");
}

TEST_F(OracleSessionFaultsTest, SlowNetworkWorksWithinTheCallTimeoutAndTimesOutBeyondIt) {
  struct Case {
    unsigned delayMicroseconds;
    const char* timeout;
    int code;
  };
  // A 3 ms delay per round trip fits within 1000 ms. A timeout of "0" sets no limit. A 400000 µs
  // delay exceeds 50 ms, so it gives 3156 and closes the session.
  const Case cases[] = {{3000, "1000", 0}, {3000, "0", 0}, {400000, "50", 3156}};
  for (const Case& testCase : cases) {
    m_connection.close();
    m_connection.params().set(kOracleCallTimeoutParam, testCase.timeout);
    m_connection.open();
    standin_switches::setRoundTripDelay(testCase.delayMicroseconds);
    try {
      run("UPDATE zepra.teste_sessao SET descricao = 'lento' WHERE codigo = 3");
      EXPECT_EQ(testCase.code, 0) << testCase.delayMicroseconds << " us";
      EXPECT_TRUE(m_connection.connected());
    } catch (const DatabaseError& error) {
      EXPECT_EQ(error.code(), testCase.code) << testCase.delayMicroseconds << " us: " << error.what();
      EXPECT_FALSE(m_connection.connected());
    }
    standin_switches::setRoundTripDelay(0);
  }
}

// A client with a major version below 18 refuses a nonzero timeout at open, before any round trip,
// and the message names the setting and "18c". An unset timeout or "0" opens on version 12, as
// 30000 does on 18 and an unset timeout does on 11.
TEST_F(OracleSessionFaultsTest, ClientOlderThan18cRefusesASetCallTimeoutAndLogsOnWithoutOne) {
  struct Case {
    const char* timeout;  // null: unset
    int major;
    bool opens;
  };
  const Case cases[] = {
      {"30000", 12, false}, {nullptr, 12, true}, {"0", 12, true}, {"30000", 18, true}, {nullptr, 11, true},
  };
  m_connection.close();
  for (const Case& testCase : cases) {
    standin_switches::setClientVersion(testCase.major, 2);
    Connection connection;
    configure(connection);
    if (testCase.timeout != nullptr) connection.params().set(kOracleCallTimeoutParam, testCase.timeout);
    const std::string label = std::string(testCase.timeout ? testCase.timeout : "unset") + " on " +
                              std::to_string(testCase.major);
    // The count is taken before open, so a refusal must leave it unchanged.
    const unsigned long roundTrips = standin_switches::roundTrips();
    try {
      connection.open();
      EXPECT_TRUE(testCase.opens) << label << " logged on";
      Query query(connection);
      query.sql().setText("SELECT 1 um FROM DUAL");
      query.open();
      EXPECT_EQ(query.fieldByName("UM").asInteger(), 1) << label;
    } catch (const DatabaseError& error) {
      EXPECT_FALSE(testCase.opens) << label << ": " << error.what();
      EXPECT_NE(std::string(error.what()).find("PRECIFICACAO_ORACLE_CALL_TIMEOUT_MS"), std::string::npos)
          << error.what();
      EXPECT_NE(std::string(error.what()).find("18c"), std::string::npos) << error.what();
      EXPECT_EQ(standin_switches::roundTrips(), roundTrips) << "refused only after reaching the server";
      EXPECT_FALSE(connection.connected());
    }
  }
}

// None of these texts opens a connection. That includes "1e3", which does not pass as 1000, and
// the error must name the setting.
TEST_F(OracleSessionFaultsTest, CallTimeoutThatIsNoWholeNumberIsRefusedNamingTheSetting) {
  for (const char* timeout : {"", "dez", "-5", "1e3"}) {
    Connection connection;
    configure(connection);
    connection.params().set(kOracleCallTimeoutParam, timeout);
    const DatabaseError error = errorOf([&] { connection.open(); });
    EXPECT_NE(std::string(error.what()).find("PRECIFICACAO_ORACLE_CALL_TIMEOUT_MS"), std::string::npos)
        << timeout << ": " << error.what();
  }
}

// prepare must not change the round-trip count. The missing table shows up as 942 only at execute.
TEST_F(OracleSessionFaultsTest, PreparingReachesNoServerAndErrorsComeAtExecution) {
  const unsigned long roundTrips = standin_switches::roundTrips();
  auto statement = m_connection.session().prepare("SELECT * FROM zepra.nao_existe");
  EXPECT_EQ(standin_switches::roundTrips(), roundTrips);
  try {
    statement->execute();
    ADD_FAILURE() << "a missing table ran";
  } catch (const DatabaseError& error) {
    EXPECT_EQ(error.code(), 942) << error.what();
  }
  // The text a caller hands over may be a piece of a longer buffer.
  const std::string buffer = "SELECT codigo FROM zepra.teste_sessao WHERE codigo = 7;garbage";
  // The view ends just before ';' and its data is not NUL-terminated, so only the text up to
  // codigo = 7 may be sent and "garbage" must be ignored.
  auto piece = m_connection.session().prepare(std::string_view(buffer).substr(0, buffer.find(';')));
  piece->execute();
  ASSERT_TRUE(piece->hasRow());
  EXPECT_EQ(std::get<std::int64_t>(piece->column(0)), 7);
}

// The bind-handle count is taken after the first execution and must stay the same through 199
// more, with text lengths 1 to 30, NULL whenever execution is a multiple of 7, and a new preco
// each time. For example, codigo 199 gets 20 x's and 49.75, codigo 196 is NULL with 49, and codigo
// 200 gets 21 x's and 50.
TEST_F(OracleSessionFaultsTest, RepeatedExecutionsKeepOneBindHandlePerNameAndSendEachNewValue) {
  Query update(m_connection);
  update.sql().setText(
      "UPDATE zepra.teste_sessao SET descricao = :descricao, preco = :preco WHERE codigo = :codigo");
  update.paramByName("codigo").setAsInteger(1);
  update.paramByName("descricao").setAsString("primeira");
  update.paramByName("preco").setAsFloat(1.5);
  update.execute();
  const unsigned long handles = standin_switches::bindHandles();
  // Texts of other lengths, NULL and back, another number each time.
  for (int execution = 2; execution <= 200; ++execution) {
    update.paramByName("codigo").setAsInteger(execution);
    if (execution % 7 == 0) {
      update.paramByName("descricao").clear();
    } else {
      update.paramByName("descricao").setAsString(std::string(static_cast<std::size_t>(execution % 30 + 1), 'x'));
    }
    update.paramByName("preco").setAsFloat(execution * 0.25);
    update.execute();
  }
  EXPECT_EQ(standin_switches::bindHandles(), handles);
  EXPECT_EQ(committed("SELECT descricao || '|' || preco FROM zepra__teste_sessao WHERE codigo = 199"),
            std::string(199 % 30 + 1, 'x') + "|49.75");
  EXPECT_EQ(committed("SELECT coalesce(descricao, 'nulo') || '|' || preco FROM zepra__teste_sessao WHERE codigo = 196"),
            "nulo|49");
  EXPECT_EQ(committed("SELECT descricao || '|' || preco FROM zepra__teste_sessao WHERE codigo = 200"),
            std::string(200 % 30 + 1, 'x') + "|50");
}

// The client found under a versioned name needs a loader path set before the
// process starts: the test runs its child case in a new process.
constexpr const char* kChildDatabase = "ORACLE_SESSION_FAULTS_CHILD_DATABASE";

// This test runs only as the child process that the test below starts. No client parameter is set,
// so the driver has to find the library itself. It prints exactly one CHILD: line either way, and
// the parent searches for that line.
TEST(OracleClientNames, ChildLogsOnWithoutANamedClient) {
  const char* database = std::getenv(kChildDatabase);
  if (database == nullptr) GTEST_SKIP() << "run by VersionedNameIsFoundWhenThePlainOneIsMissing";
  Connection connection;
  connection.params().set(kDriverParam, "oracle");
  connection.params().set(kDatabaseParam, database);
  connection.params().set(kUserNameParam, suitedb::defaultUser);
  connection.params().set(kPasswordParam, suitedb::defaultPassword);
  try {
    connection.open();
    std::printf("CHILD: logged on\n");
  } catch (const DatabaseError& error) {
    std::printf("CHILD: %s\n", error.what());
  }
}

// Each case gets its own folder, named with the pid, that holds only a link of that file name to
// OCI_STANDIN_LIBRARY. 19.1 and 11.1 log on. 10.1 is not found, and the error lists the names that
// were tried.
TEST_F(OracleSessionFaultsTest, VersionedNameIsFoundWhenThePlainOneIsMissing) {
  struct Case {
    const char* file;
    const char* expected;
  };
  const Case cases[] = {
      {"libclntsh.so.19.1", "CHILD: logged on"},
      {"libclntsh.so.11.1", "CHILD: logged on"},
      {"libclntsh.so.10.1", "also looked for libclntsh.so.23.1 libclntsh.so.21.1 libclntsh.so.19.1"},
  };
  for (const Case& testCase : cases) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("oracle_client_names_" + std::to_string(::getpid()) + "_" + testCase.file);
    std::filesystem::create_directories(folder);
    std::filesystem::create_symlink(OCI_STANDIN_LIBRARY, folder / testCase.file);
    // The test binary is run again through /proc/self/exe, with a filter for the child test only
    // and stderr merged into the output that is read.
    const std::string command = "LD_LIBRARY_PATH='" + folder.string() + "' " + kChildDatabase + "='" + s_database->path() + "' " +
                                std::filesystem::read_symlink("/proc/self/exe").string() +
                                " --gtest_filter=OracleClientNames.ChildLogsOnWithoutANamedClient 2>&1";
    std::string output;
    if (FILE* child = ::popen(command.c_str(), "r")) {
      std::array<char, 512> chunk{};
      while (std::fgets(chunk.data(), chunk.size(), child) != nullptr) output += chunk.data();
      // The child catches its DatabaseError, so it exits with 0 even in the case where logon
      // fails.
      EXPECT_EQ(::pclose(child), 0) << output;
    }
    EXPECT_NE(output.find(testCase.expected), std::string::npos) << testCase.file << ":\n" << output;
    std::filesystem::remove_all(folder);
  }
}

}  // namespace
}  // namespace dataaccess
