// Persistent sequences. Oracle keeps a sequence's next value in the
// database; here it is a row of oracompat_sequences in the same file, so a
// value is never handed out twice, also across connections. Like every
// other write, an increment made inside a transaction that is rolled back
// is undone with it (Oracle would keep it consumed); the rows that used
// such a value are undone too, so no key is ever seen twice.
#include <sqlite3.h>

#include "oracompat/connection_impl.h"

namespace oracompat {

void ensureSequenceTable(Connection::Impl& impl) {
  impl.execute(
      "CREATE TABLE IF NOT EXISTS oracompat_sequences ("
      "name TEXT PRIMARY KEY, next_value INTEGER NOT NULL)");
}

void createStoredSequence(Connection::Impl& impl, const std::string& storedName, std::int64_t firstValue) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(impl.db, "INSERT OR IGNORE INTO oracompat_sequences(name, next_value) VALUES (?1, ?2)", -1,
                         &statement, nullptr) != SQLITE_OK) {
    throw impl.failure(sqlite3_extended_errcode(impl.db));
  }
  sqlite3_bind_text(statement, 1, storedName.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int64(statement, 2, firstValue);
  const int result = sqlite3_step(statement);
  sqlite3_finalize(statement);
  if (result != SQLITE_DONE) throw impl.failure(result);
}

// Called by the runtime function behind NEXTVAL.
std::int64_t nextSequenceValue(Connection::Impl& impl, const std::string& storedName) {
  if (impl.nextValueStatement == nullptr &&
      sqlite3_prepare_v3(impl.db,
                         "UPDATE oracompat_sequences SET next_value = next_value + 1 WHERE name = ?1 "
                         "RETURNING next_value - 1",
                         -1, SQLITE_PREPARE_PERSISTENT, &impl.nextValueStatement, nullptr) != SQLITE_OK) {
    throw impl.failure(sqlite3_extended_errcode(impl.db));
  }
  sqlite3_stmt* statement = impl.nextValueStatement;
  sqlite3_bind_text(statement, 1, storedName.c_str(), -1, SQLITE_TRANSIENT);
  const std::int64_t changesBefore = sqlite3_total_changes64(impl.db);
  const int result = sqlite3_step(statement);
  if (result == SQLITE_ROW) {
    const std::int64_t value = sqlite3_column_int64(statement, 0);
    sqlite3_reset(statement);
    // A statement taking a value per row keeps what its routines read.
    impl.snapshot.discountOwnChanges(changesBefore);
    return value;
  }
  sqlite3_reset(statement);
  if (result == SQLITE_DONE) throw Error::numbered(2289, "sequence does not exist (" + storedName + ")");
  throw impl.failure(sqlite3_extended_errcode(impl.db));
}

}  // namespace oracompat
