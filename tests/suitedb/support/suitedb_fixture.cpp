// Shared fixtures of the development database tests; see suitedb_fixture.h.
#include "support/suitedb_fixture.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <stdexcept>

#include "oracompat/error.h"
#include "base/date_time.h"
#include "suitedb/database_users.h"
#include "suitedb/schema.h"
#include "suitedb/sqlite_statement.h"

namespace suitedbtest {

// mkdtemp replaces the trailing XXXXXX in place, which is why the pattern is a writable
// std::string buffer, and creates the folder with owner-only permissions. On failure nothing was
// created, so throwing leaves nothing to clean up.
TemporaryFolder::TemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "suitedb-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot create a temporary folder");
  }
  // m_path is set only once the folder exists, so the destructor removes only a folder this object
  // created.
  m_path = pattern;
}

// The error_code overload keeps remove_all from throwing out of the destructor; a folder that
// cannot be removed is left behind without notice.
TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

// The day number is used as a whole day; writeTinyDatabase converts it to int before putting it
// into the script.
double fixtureDay() { return static_cast<double>(base::dayNumber(2024, 3, 5)); }

namespace {

// Two companies; warehouses 10 and 11 of company 1, 20 of company 2. Material
// 100 (by weight) has a principal product 1001 and a box 1002; material 200
// (by unit) has product 2001. Days are relative to D = fixtureDay().
constexpr const char* tinyRows = R"SQL(
INSERT INTO zepra_fis__empresa (codigo_empresa, razao_social) VALUES (1, 'Empresa Um'), (2, 'Empresa Dois');
INSERT INTO zepra__usuario_empresa VALUES ('TESTE', 1);
INSERT INTO zepra_mat__almoxarifado VALUES (10, 'Central', 1, 1), (11, 'Loja', 1, 1), (20, 'Filial', 2, 1);
INSERT INTO zepra_mat__familia VALUES (1, 'MERCEARIA');
INSERT INTO zepra_mat__material VALUES (100, 'ARROZ', 1, 'P', 'A', 'KG'), (200, 'FEIJAO', 1, 'P', 'A', 'UN');
INSERT INTO zepra_ven__linha VALUES (1, 'LN01', 'Linha');
INSERT INTO zepra_ven__produto VALUES (1001, 1, 100, 'ARROZ KG', 'KG', 1, 1, 1),
  (1002, 2, 100, 'ARROZ CX', 'CX', 1, 1, 0), (2001, 3, 200, 'FEIJAO UN', 'UN', 1, 1, NULL);
-- Receipts: the average of company 1 for material 100 up to D is
-- (10 x 5 + 30 x 7) / 40 = 6.5; the cancelled one, company 2's and the one
-- booked for D+2 do not count. Material 300's average
-- (53 x 45.5446 + 407 x 45.8436) / 460 = 45.80915 lies half-way at the 4th
-- decimal (its binary value just below).
INSERT INTO zepra_mat__entrada_material VALUES
  (7, 1, 19, 300, :D - 4, 53, 53, 45.5446, 0),
  (8, 1, 19, 300, :D - 4, 407, 407, 45.8436, 0),
  (1, 1, 10, 100, :D - 10 + 0.5, 10, 10, 5, 0),
  (2, 1, 10, 100, :D - 5 + 0.5, 30, 30, 7, 0),
  (3, 1, 10, 100, :D - 3, 100, 100, 100, 1),
  (4, 2, 20, 100, :D - 2, 10, 10, 50, 0),
  (5, 1, 10, 100, :D + 2, 10, 10, 9, 0),
  (6, 1, 10, 200, :D + 0.4, 6, 3, 4, 0);
-- Purchase requests of company 1.
INSERT INTO zepra_mat__solicitacao_compra VALUES
  (1, 1, 10, :D - 3, 'A'), (2, 1, 10, :D - 1, 'A'), (3, 1, 10, :D - 1, 'C'), (4, 1, 11, :D - 1, 'A'),
  (5, 1, 10, :D + 1, 'A');
INSERT INTO zepra_mat__item_solicitacao_compra VALUES
  (1, 1, 100, 50, 20), (1, 2, 200, 5, 0), (2, 1, 100, 10, 15), (3, 1, 100, 1000, 0), (4, 1, 100, 7, 0),
  (5, 1, 100, 3, 0);
-- Purchase orders: 60 of material 100 pending for company 1, 70 for company 2.
INSERT INTO zepra_mat__ordem_compra VALUES
  (2024, 1, 1, 10, :D - 30, 'A'), (2024, 2, 1, 10, :D - 30, 'F'), (2024, 3, 1, 10, :D - 20, 'A'),
  (2024, 4, 2, 20, :D - 20, 'A');
INSERT INTO zepra_mat__item_compra VALUES
  (2024, 1, 1, 100, 100, 40, 6, 0), (2024, 1, 2, 100, 10, 0, 6, 1), (2024, 2, 1, 100, 50, 50, 6, 0),
  (2024, 3, 1, 100, 20, 25, 6, 0), (2024, 4, 1, 100, 70, 0, 6, 0);
INSERT INTO zepra_mat__saldo_estoque VALUES
  (10, 100, 500, 50, 20, 2, 30, 3), (20, 100, 80, 8, 0, 0, 0, 0), (10, 200, 12, 24, 0, 0, 0, 0);
-- Billing of warehouse 10 on D: a sale of both materials, a return of
-- material 100, a cancelled sale; and a sale the day before.
INSERT INTO zepra_ven__nota_fiscal VALUES
  (1, 1, 10, 501, :D, 'V', 'N'), (2, 1, 10, 502, :D, 'R', 'N'), (3, 1, 10, 503, :D, 'V', 'C'),
  (4, 1, 10, 504, :D - 1, 'V', 'N');
INSERT INTO zepra_ven__nota_fiscal_item VALUES
  (1, 1, 2001, 1, 2, 20), (2, 1, 1001, 4, 1, 40), (3, 2, 1001, 1.5, 1, 15), (4, 3, 2001, 50, 100, 1000),
  (5, 4, 1001, 9, 3, 90);
)SQL";

}  // namespace

// Schema, rows, user and role password all go into one SqliteTransaction, and commit is reached
// only after every step has succeeded. The handle is closed on every path, including a failed
// sqlite3_open, because SQLite may allocate a handle even when opening fails.
void writeTinyDatabase(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
    sqlite3_close(db);
    throw std::runtime_error("cannot create " + path);
  }
  try {
    suitedb::SqliteTransaction transaction(db);
    suitedb::createSchema(db);
    std::string rows = tinyRows;
    const std::string day = std::to_string(static_cast<int>(fixtureDay()));
    // Each ":D" becomes the decimal day number, so ":D - 4" becomes a plain arithmetic expression
    // that SQLite evaluates. The search resumes at the same offset after a replacement, because
    // the inserted digits cannot contain ":D".
    for (std::size_t at = rows.find(":D"); at != std::string::npos; at = rows.find(":D", at)) {
      rows.replace(at, 2, day);
    }
    suitedb::executeScript(db, rows);
    // The stored user and role password are the header's fixture constants, which tests then use
    // to log in.
    suitedb::storeDatabaseUser(db, fixtureUser, fixturePassword);
    suitedb::storeRolePassword(db, "ZEPRA_USER", fixtureRolePassword);
    transaction.commit();
  } catch (...) {
    sqlite3_close(db);
    throw;
  }
  sqlite3_close(db);
}

// Binds are applied by name, in the order given, before a single execute. A statement that returns
// no rows, such as an insert, update or block, yields an empty vector; otherwise each row is
// copied value by value, for columnCount columns.
std::vector<Row> queryRows(oracompat::Connection& connection, const std::string& sql, const Binds& binds) {
  auto statement = connection.prepare(sql);
  for (const auto& [name, value] : binds) {
    statement->bind(name, value);
  }
  statement->execute();
  std::vector<Row> rows;
  if (!statement->returnsRows()) {
    return rows;
  }
  // The loop tests hasRow before the first read because execute already positions the statement on
  // the first row, if there is one; next then moves to the following row.
  for (; statement->hasRow(); statement->next()) {
    Row row;
    for (int column = 0; column < statement->columnCount(); ++column) {
      row.push_back(statement->column(column));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace suitedbtest
