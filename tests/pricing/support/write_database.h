// A development database of its own for a test that writes prices: generated
// small (20 products), with a hand-made company 8 whose price tables and
// items a test fills in, a session data module connected to it as the host
// connects (the clock fixed at 2024-03-15 10:30), and a second connection on
// the same file through which the test reads what was committed.
//
//   WriteDatabase database;
//   database.raw("INSERT INTO zepra_ven__item_preco ...");
//   ... run the operation on database.connection() ...
//   EXPECT_EQ(database.text("SELECT preco FROM zepra_ven__item_preco WHERE ..."), "12.5");
//
// Company 8 (warehouse 80) has the price tables, all of type 'VE' unless a
// test changes them:
//   810001 table 800 "REFERENCIA";
//   810002 table 801 "FILHA UM", based on 810001, formula "preco_base*2";
//   810003 table 802 "FILHA DOIS", based on 810001, formula "preco_base+1";
//   810004 table 803 "NETA", based on 810002, formula "preco_base*3";
// and the products 820001 to 820009 (codes 880001 to 880009) with no items.
// Its parameters row has every switch 0.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dataaccess/connection.h"

namespace oracompat {
class Connection;
}

namespace session {
class TGlobal_Library;
}

namespace pricing::testing {

inline constexpr double kWriteToday = 45366;  // 2024-03-15
inline constexpr double kReferenceTable = 810001;
inline constexpr double kChildOne = 810002;
inline constexpr double kChildTwo = 810003;
inline constexpr double kGrandchild = 810004;

// The driver the session connects with: the embedded one, or the Oracle
// driver through the stand-in client library (whose "server" is the same file).
enum class WriteDriver { Embedded, Oracle };

class WriteDatabase {
 public:
  explicit WriteDatabase(WriteDriver driver = WriteDriver::Embedded);
  ~WriteDatabase();
  WriteDatabase(const WriteDatabase&) = delete;
  WriteDatabase& operator=(const WriteDatabase&) = delete;

  const std::string& path() const { return m_path; }
  // The session's DBXConnection (Global_Library is set while this lives).
  dataaccess::Connection& connection();
  // Embedded driver only (fault injection, the clock).
  oracompat::Connection& embedded();

  // SQL on the second connection, in SQLite's own dialect over the stored
  // names (zepra_ven__item_preco); failures end the test.
  void raw(const std::string& sql) const;
  // The rows of a query on the second connection: columns joined by ", ",
  // rows by "; ", NULL for nulls, numbers in SQLite's shortest text.
  std::string text(const std::string& sql) const;
  // Adds an item to a table (flags and other columns null).
  void item(double key, double product, double table, const std::string& price) const;

 private:
  std::string m_folder;
  std::string m_path;
  std::unique_ptr<session::TGlobal_Library> m_library;
};

}  // namespace pricing::testing
