// Failures of the database file itself reach the user in Portuguese with the
// ORA code Oracle gives for the same situation, naming the file, instead of
// SQLite's English text. Each failure is brought about for real: a file that
// is not a database, a folder that does not exist, a connection that may not
// write, a database that may not grow, a lock another writer holds, a disk
// whose reads or writes fail.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <string>

#include "oracompat/error.h"
#include "support/test_database.h"

namespace oracompat::testing {
namespace {

// One way of making the database file fail, with the code, the Portuguese text and SQLite's own
// text expected of the resulting error.
struct FileFailureCase {
  const char* label;
  // Brings about the failure on the database at path; throws it.
  std::function<void(const std::string& path)> fail;
  int code;
  const char* text;
  const char* sqliteText;  // what SQLite itself says, which must not show
};

// Makes gtest print a case by its label instead of dumping the struct's bytes, which include a
// std::function.
void PrintTo(const FileFailureCase& testCase, std::ostream* stream) { *stream << testCase.label; }

class DatabaseFileFailure : public ::testing::TestWithParam<FileFailureCase> {
 protected:
  TemporaryDatabase m_database;
};

TEST_P(DatabaseFileFailure, SpeaksPortugueseWithTheOracleCodeAndTheFile) {
  const FileFailureCase& failure = GetParam();
  try {
    failure.fail(m_database.path());
    FAIL() << "no failure";
  } catch (const Error& error) {
    const std::string message = error.what();
    EXPECT_EQ(error.code(), failure.code) << message;
    // rfind at position 0 is a starts-with test: the message must begin with the standard prefix
    // for the code.
    EXPECT_EQ(message.rfind(base::oracleMessage(failure.code, ""), 0), 0u) << message;
    EXPECT_NE(message.find(failure.text), std::string::npos) << message;
    // Every case's path ends in suite.db, the missing-folder case included, so the file's name
    // must appear.
    EXPECT_NE(message.find("suite.db"), std::string::npos) << "the file is named: " << message;
    EXPECT_EQ(message.find(failure.sqliteText), std::string::npos) << message;
  }
}

// Truncates the existing database file and fills it with plain text, leaving no SQLite header for
// the open to find.
void writeText(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  for (int line = 0; line < 200; ++line) file << text << "\n";
}

// Keeps the directory of path and puts a folder that does not exist under it, keeping the file
// name suite.db for the message check.
std::string inMissingFolder(const std::string& path) {
  return path.substr(0, path.rfind('/')) + "/pasta-que-nao-existe/suite.db";
}

void onSqlite(Connection& connection, const char* sql) {
  ASSERT_EQ(sqlite3_exec(connection.handle(), sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
}

// A disk that fails: while it lives, the files SQLite opens are the system's
// own, except that reads or writes (as chosen) fail as a broken disk's do.
// Each file keeps its system methods right after the system's own file data.
class FailingDisk {
 public:
  enum class Failing { Reads, Writes };

  // Copies the default VFS, enlarges each file's storage by one pointer slot after the system's
  // own data, and registers the copy as the default, so connections opened without naming a VFS go
  // through it.
  explicit FailingDisk(Failing failing) {
    s_failing = failing;
    s_system = sqlite3_vfs_find(nullptr);
    m_vfs = *s_system;
    m_vfs.zName = "failing-disk";
    m_vfs.szOsFile = static_cast<int>(methodsOffset() + sizeof(const sqlite3_io_methods*));
    m_vfs.xOpen = &open;
    sqlite3_vfs_register(&m_vfs, 1);
  }
  // The system VFS is made the default again before this one is unregistered, so no open ever
  // finds an unregistered default. All state is static, so only one instance should live at a
  // time.
  ~FailingDisk() {
    sqlite3_vfs_register(s_system, 1);
    sqlite3_vfs_unregister(&m_vfs);
  }
  FailingDisk(const FailingDisk&) = delete;
  FailingDisk& operator=(const FailingDisk&) = delete;

 private:
  // Rounds the system's file size up to pointer alignment, e.g. 20 bytes with 8-byte alignment
  // gives (20 + 7) / 8 * 8 = 24.
  static std::size_t methodsOffset() {
    const std::size_t alignment = alignof(const sqlite3_io_methods*);
    return (static_cast<std::size_t>(s_system->szOsFile) + alignment - 1) / alignment * alignment;
  }
  // Returns a reference into the extra slot, so open can store the system's method table there and
  // the wrappers can read it back.
  static const sqlite3_io_methods*& systemMethodsOf(sqlite3_file* file) {
    return *reinterpret_cast<const sqlite3_io_methods**>(reinterpret_cast<char*>(file) + methodsOffset());
  }

  // Opening is left to the system VFS. On failure, or when no method table was set, the file is
  // returned untouched.
  static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    const int result = s_system->xOpen(s_system, name, file, flags, outFlags);
    if (result != SQLITE_OK || file->pMethods == nullptr) return result;
    systemMethodsOf(file) = file->pMethods;
    // One altered copy is built for each distinct system method table and kept in the map, whose
    // nodes never move, so the address stored in the file stays valid. The capture-free lambdas
    // become plain function pointers, and they read s_failing at each call, so the current mode
    // always applies.
    auto [failing, added] = s_failingMethods.try_emplace(file->pMethods, *file->pMethods);
    if (added) {
      failing->second.xRead = [](sqlite3_file* opened, void* buffer, int amount, sqlite3_int64 offset) {
        if (s_failing == Failing::Reads) return SQLITE_IOERR_READ;
        return systemMethodsOf(opened)->xRead(opened, buffer, amount, offset);
      };
      failing->second.xWrite = [](sqlite3_file* opened, const void* buffer, int amount, sqlite3_int64 offset) {
        if (s_failing == Failing::Writes) return SQLITE_IOERR_WRITE;
        return systemMethodsOf(opened)->xWrite(opened, buffer, amount, offset);
      };
    }
    // The file now uses the copy, where only reads or writes, as chosen, fail and every other
    // method is the system's.
    file->pMethods = &failing->second;
    return result;
  }

  static inline Failing s_failing = Failing::Writes;
  static inline sqlite3_vfs* s_system = nullptr;
  // By the system's method set: the same methods but reading and writing.
  static inline std::map<const sqlite3_io_methods*, sqlite3_io_methods> s_failingMethods;
  // Registered by address, so it must outlive the registration; copying is deleted for that
  // reason.
  sqlite3_vfs m_vfs{};
};

INSTANTIATE_TEST_SUITE_P(
    Cases, DatabaseFileFailure,
    ::testing::Values(
        FileFailureCase{"NotADatabase",
                        [](const std::string& path) {
                          writeText(path, "SERVER NAME=x");
                          // The fixture's database file is overwritten first, so the open must
                          // reject an existing file of the wrong kind.
                          Connection::openExisting(path, nullptr);
                        },
                        1122, "não é um banco de dados", "file is not a database"},
        FileFailureCase{"MissingFolder",
                        [](const std::string& path) { Connection::openExisting(inMissingFolder(path), nullptr); },
                        1157, "não foi possível abrir o arquivo do banco de dados", "unable to open database file"},
        FileFailureCase{"ReadOnlySequence",
                        [](const std::string& path) {
                          auto connection = Connection::open(path);
                          connection->createSequence("ZEPRA_VEN.SQ_TESTE", 1);
                          // NEXTVAL must store the new counter in the database, so a read-only
                          // connection makes even this SELECT fail to write.
                          onSqlite(*connection, "PRAGMA query_only=1");
                          run(*connection, "SELECT ZEPRA_VEN.SQ_TESTE.NEXTVAL FROM DUAL");
                        },
                        16000, "somente para leitura e nada foi gravado", "attempt to write a readonly database"},
        FileFailureCase{"ReadOnlyBlock",
                        [](const std::string& path) {
                          auto connection = Connection::open(path);
                          executeRaw(*connection, "CREATE TABLE zepra__t (n NUMBER(10))");
                          onSqlite(*connection, "PRAGMA query_only=1");
                          run(*connection, "BEGIN INSERT INTO zepra.t (n) VALUES (1); COMMIT; END;");
                        },
                        16000, "somente para leitura", "readonly"},
        FileFailureCase{"DiskFull",
                        [](const std::string& path) {
                          auto connection = Connection::open(path);
                          executeRaw(*connection, "CREATE TABLE zepra__t (texto VARCHAR2(4000))");
                          // Caps the database at 8 pages; inserting 4000-character rows fills that
                          // long before the hundredth insert.
                          onSqlite(*connection, "PRAGMA max_page_count=8");
                          for (int row = 0; row < 100; ++row) {
                            run(*connection, "INSERT INTO zepra.t (texto) VALUES (:texto)", {{"texto", std::string(4000, 'x')}});
                          }
                        },
                        1653, "está cheio e nada foi gravado", "database or disk is full"},
        FileFailureCase{"LockedByAnotherWriter",
                        [](const std::string& path) {
                          auto writer = Connection::open(path);
                          executeRaw(*writer, "CREATE TABLE zepra__t (n NUMBER(10))");
                          // The first connection takes the write lock and keeps it while it lives,
                          // until the lambda ends, so the second cannot write.
                          onSqlite(*writer, "BEGIN IMMEDIATE");
                          auto connection = Connection::open(path);
                          // The wait for the lock, over at once.
                          sqlite3_busy_timeout(connection->handle(), 0);
                          run(*connection, "BEGIN INSERT INTO zepra.t (n) VALUES (1); COMMIT; END;");
                        },
                        54, "bloqueado para gravação", "database is locked"},
        FileFailureCase{"DiskFailsOnWriting",
                        [](const std::string& path) {
                          auto setup = Connection::open(path);
                          executeRaw(*setup, "CREATE TABLE zepra__t (n NUMBER(10))");
                          // The table is created and the setup connection closed on the real disk,
                          // so that only the later connection's files open through the failing
                          // one.
                          setup.reset();
                          const FailingDisk disk(FailingDisk::Failing::Writes);
                          auto connection = Connection::openExisting(path, nullptr);
                          run(*connection, "INSERT INTO zepra.t (n) VALUES (1)");
                        },
                        1114, "erro de entrada e saída ao gravar", "disk I/O error"},
        FileFailureCase{"DiskFailsOnReading",
                        [](const std::string& path) {
                          // Creates the file and closes it at once; reopening it then must read
                          // its header, and that read fails.
                          Connection::open(path).reset();
                          const FailingDisk disk(FailingDisk::Failing::Reads);
                          Connection::openExisting(path, nullptr);
                        },
                        1115, "erro de entrada e saída ao ler", "disk I/O error"}),
    [](const ::testing::TestParamInfo<FileFailureCase>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace oracompat::testing
