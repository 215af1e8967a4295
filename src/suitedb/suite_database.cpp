// Creating a development database file; see suite_database.h.
#include "suitedb/suite_database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "oracompat/connection.h"
#include "oracompat/error.h"
#include "suitedb/database_users.h"
#include "suitedb/schema.h"
#include "suitedb/sqlite_statement.h"

namespace suitedb {

namespace {

void checkOptions(const CreateOptions& options) {
  if (normalisedAccountName(options.user).empty()) {
    throw std::invalid_argument("the database user needs a name");
  }
  if (options.password.empty()) {
    throw std::invalid_argument("the database user needs a password");
  }
  // The session sends it unquoted in SET ROLE ... IDENTIFIED BY, where only
  // letters and digits are safe.
  const bool lettersAndDigits = std::all_of(options.rolePassword.begin(), options.rolePassword.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  });
  if (options.rolePassword.empty() || !lettersAndDigits) {
    throw std::invalid_argument("the password of the role " + std::string(applicationRole) +
                                " must be letters and digits only, and not empty");
  }
}

struct RawDatabase {
  explicit RawDatabase(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
      const std::string message = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
      sqlite3_close(db);
      throw oracompat::Error(0, "cannot create " + path + ": " + message);
    }
    // As on the dialect's connections: a misspelt name in the schema or the
    // demo data fails instead of becoming a string.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  }
  ~RawDatabase() { sqlite3_close_v2(db); }
  RawDatabase(const RawDatabase&) = delete;
  RawDatabase& operator=(const RawDatabase&) = delete;
  sqlite3* db = nullptr;
};

// The file is created here, empty and readable by its owner only: it holds
// the password hashes, and SQLite gives its journal and write-ahead log the
// permissions of the database file.
void createOwnerOnlyFile(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (descriptor < 0) {
    const int error = errno;
    if (error == EEXIST) {
      throw oracompat::Error(0, "the file " + path + " exists already: give a new file name or remove it first");
    }
    throw oracompat::Error(0, "cannot create " + path + ": " + std::strerror(error));
  }
  ::close(descriptor);
}

void removeDatabaseFiles(const std::string& path) {
  std::error_code ignored;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    std::filesystem::remove(path + suffix, ignored);
  }
}

}  // namespace

DemoSummary writeDevelopmentData(sqlite3* db, const CreateOptions& options) {
  checkOptions(options);
  DemoOptions demo;
  demo.products = options.products;
  demo.seed = options.seed;
  demo.today = options.today;
  demo.user = normalisedAccountName(options.user);
  SqliteTransaction transaction(db);
  createTables(db);
  const DemoSummary summary = generateDemoData(db, demo);
  createIndexes(db);
  storeDatabaseUser(db, demo.user, options.password);
  storeRolePassword(db, applicationRole, options.rolePassword);
  transaction.commit();
  // Statistics for the query planner: the worksheet statement joins a dozen
  // tables and needs the indexes chosen well.
  executeScript(db, "PRAGMA analysis_limit=1000; ANALYZE");
  return summary;
}

DemoSummary createDevelopmentDatabase(const std::string& path, const CreateOptions& options) {
  checkOptions(options);
  createOwnerOnlyFile(path);
  try {
    DemoSummary summary;
    {
      // The bulk load goes through a plain handle without journal or syncs:
      // written once instead of through the write-ahead log, which the dialect
      // connection switches on afterwards. On failure the file is removed.
      RawDatabase raw(path);
      executeScript(raw.db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-131072;"
                            " PRAGMA temp_store=MEMORY");
      summary = writeDevelopmentData(raw.db, options);
    }
    const auto connection = oracompat::Connection::open(path);
    for (const std::string& sequence : sequenceNames()) {
      const bool itemKeys = sequence == "ZEPRA_VEN.SQ_ITEM_PRECO";
      connection->createSequence(sequence, itemKeys ? summary.nextPriceItemKey : 1);
    }
    return summary;
  } catch (...) {
    removeDatabaseFiles(path);
    throw;
  }
}

}  // namespace suitedb
