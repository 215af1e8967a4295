// The notification log: markers, time stamps, file per name and day,
// appending, and a folder that cannot be created.
#include "session/notification_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <ostream>
#include <sstream>

#include "base/clock.h"

namespace session {
namespace {

std::string readAll(const std::filesystem::path& path) {
  // Reads the whole file as raw bytes, so CRLF pairs stay intact for the comparisons.
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

// Gives each test a fresh root folder and a fixed clock, so file names and time stamps are
// predictable.
class NotificationLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_root = std::filesystem::temp_directory_path() /
             ("notification_log_test_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears any leftover from an earlier run with the same process id and test name.
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_root);
  }
  void TearDown() override {
    std::error_code ignored;
    // Restores owner permissions before deleting, so a folder locked by a test can be removed. The
    // error_code overloads keep teardown from throwing.
    std::filesystem::permissions(m_root, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(m_root, ignored);
  }

  NotificationLog logIn(const std::filesystem::path& folder, char dateSeparator = '/', char timeSeparator = ':') {
    // Builds a log for the folder with the given date and time separators. '/' and ':' are the
    // defaults the stamp tests expect.
    return NotificationLog({folder, dateSeparator, timeSeparator});
  }

  std::filesystem::path m_root;
  // The fixed moment every test starts from. The day picks the file name and the time fills each
  // stamp.
  std::shared_ptr<base::ManualClock> m_clock =
      std::make_shared<base::ManualClock>(base::encodeDateTime({2024, 3, 5, 14, 7, 9}));
  // Installs m_clock as the local clock for the test's lifetime. It is declared after m_clock, so
  // it is constructed with the clock already set.
  base::ScopedLocalClock m_localClock{m_clock};
};

// A message and the exact bytes the log must write for it.
struct MarkerCase {
  const char* label;
  std::string message;
  std::string written;
};

// Test names and failure messages show the case by its label.
void PrintTo(const MarkerCase& testCase, std::ostream* stream) { *stream << testCase.label; }

class NotificationLogMarkers : public NotificationLogTest, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(NotificationLogMarkers, WritesTheLinesTheMarkerAsksFor) {
  const auto folder = m_root / "LogPDV";
  // An empty name selects the default "Notificacoes_" prefix followed by the day digits.
  logIn(folder).save(GetParam().message, "");
  EXPECT_EQ(readAll(folder / "Notificacoes_240305.txt"), GetParam().written);
}

// A plain message gets "date time - " and CRLF. A line with the upper-case INICIO marker is
// written bare. One with FIM is written bare with an extra blank line. When both appear INICIO
// wins, with no blank line. Lower case does not count. FIM inside CONFIMADO still counts, and an
// empty message is still stamped.
INSTANTIATE_TEST_SUITE_P(
    Cases, NotificationLogMarkers,
    ::testing::Values(MarkerCase{"Plain", "venda gravada", "05/03/2024 14:07:09 - venda gravada\r\n"},
                      MarkerCase{"Inicio", "== INICIO carga ==", "== INICIO carga ==\r\n"},
                      MarkerCase{"Fim", "carga FIM", "carga FIM\r\n\r\n"},
                      MarkerCase{"InicioWinsOverFim", "FIM e INICIO", "FIM e INICIO\r\n"},
                      MarkerCase{"LowerCaseMarkersDoNotCount", "inicio fim", "05/03/2024 14:07:09 - inicio fim\r\n"},
                      MarkerCase{"MarkerInsideAWord", "CONFIMADO", "CONFIMADO\r\n\r\n"},
                      MarkerCase{"Empty", "", "05/03/2024 14:07:09 - \r\n"}),
    [](const ::testing::TestParamInfo<MarkerCase>& info) { return std::string(info.param.label); });

TEST_F(NotificationLogTest, AppendsPerNameAndStartsANewFileEachDay) {
  const auto folder = m_root / "exe" / "LogPDV";
  std::filesystem::create_directories(folder);
  // A file already there for that day must be appended to, not replaced.
  std::ofstream(folder / "Notificacoes_240305.txt", std::ios::binary) << "kept\r\n";
  auto log = logIn(folder, '-', '.');
  log.save("INICIO", "");
  log.save("um", "");
  // Moving the clock past midnight makes the same log object switch to a new day's file on the
  // next save.
  m_clock->set(base::encodeDateTime({2024, 3, 6, 0, 0, 1}));
  log.save("dois", "");
  log.save("tres", "Caixa");
  // The custom separators give '-' in dates and '.' in times. The INICIO line is unstamped and the
  // earlier content is kept.
  EXPECT_EQ(readAll(folder / "Notificacoes_240305.txt"), "kept\r\nINICIO\r\n05-03-2024 14.07.09 - um\r\n");
  EXPECT_EQ(readAll(folder / "Notificacoes_240306.txt"), "06-03-2024 00.00.01 - dois\r\n");
  // A given name replaces the default prefix and is followed directly by the day digits, with no
  // underscore.
  EXPECT_EQ(readAll(folder / "Caixa240306.txt"), "06-03-2024 00.00.01 - tres\r\n");
}

TEST_F(NotificationLogTest, CreatesMissingParentFolders) {
  const auto folder = m_root / "a" / "b" / "LogPDV";
  // Every missing folder on the way to LogPDV is created on the first save.
  logIn(folder).save("x", "");
  EXPECT_TRUE(std::filesystem::exists(folder / "Notificacoes_240305.txt"));
}

TEST_F(NotificationLogTest, FolderThatCannotBeCreatedWritesNothing) {
  // A plain file sits where a parent folder should be, so the folder cannot be created. save must
  // quietly write nothing.
  std::ofstream(m_root / "plainfile") << "not a folder";
  EXPECT_NO_THROW(logIn(m_root / "plainfile" / "LogPDV").save("x", ""));
  // Root ignores permission bits, so the locked-folder case only means something for other users.
  if (::geteuid() != 0) {
    const auto locked = m_root / "locked";
    std::filesystem::create_directories(locked);
    // Without write permission nothing can be created inside. The log must not throw and must not
    // create LogPDV.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_NO_THROW(logIn(locked / "LogPDV").save("x", ""));
    EXPECT_FALSE(std::filesystem::exists(locked / "LogPDV"));
  }
}

TEST_F(NotificationLogTest, FileThatCannotBeOpenedIsAnInputOutputError) {
  const auto folder = m_root / "LogPDV";
  // A folder occupies the file's name. This is an open failure, reported as InputOutputError
  // naming the file, unlike a folder that cannot be created.
  std::filesystem::create_directories(folder / "Notificacoes_240305.txt");
  try {
    logIn(folder).save("x", "");
    FAIL() << "no error for a file name taken by a folder";
  } catch (const InputOutputError& error) {
    EXPECT_NE(std::string(error.what()).find("Notificacoes_240305.txt"), std::string::npos) << error.what();
  }
}

TEST_F(NotificationLogTest, PlantedLinksAndFifosAreRefusedNotFollowed) {
  const auto folder = m_root / "LogPDV";
  std::filesystem::create_directories(folder);
  const auto victim = m_root / "victim.txt";
  std::ofstream(victim) << "keep";
  // A symbolic link in place of the log file must be refused. The file it points to must stay
  // unchanged.
  std::filesystem::create_symlink(victim, folder / "Notificacoes_240305.txt");
  EXPECT_THROW(logIn(folder).save("x", ""), InputOutputError);
  EXPECT_EQ(readAll(victim), "keep");

  // Opening a FIFO for writing with no reader would block, so the log must refuse it instead of
  // hanging.
  ASSERT_EQ(::mkfifo((folder / "fila240305.txt").c_str(), 0600), 0);
  EXPECT_THROW(logIn(folder).save("x", "fila"), InputOutputError) << "a FIFO must not block nor be written";
}

TEST_F(NotificationLogTest, NamesWithPathSeparatorsAreRefused) {
  const auto folder = m_root / "LogPDV";
  // Each name could leave the folder or cut the path short. The last one is built with an explicit
  // length so the embedded NUL stays in the string.
  for (const std::string& name : {std::string("../escape"), std::string("sub/name"), std::string("a\\b"),
                                 std::string("nul\0x", 5)}) {
    EXPECT_THROW(logIn(folder).save("x", name), std::invalid_argument) << name;
  }
  // Nothing escaped to the parent folder through "..".
  EXPECT_FALSE(std::filesystem::exists(m_root / "escape240305.txt"));
}

TEST(ExecutableFolder, IsTheFolderOfThisTestProgram) {
  // The folder is resolved at run time and must name a real directory.
  EXPECT_TRUE(std::filesystem::exists(executableFolder()));
  EXPECT_TRUE(std::filesystem::is_directory(executableFolder()));
}

}  // namespace
}  // namespace session
