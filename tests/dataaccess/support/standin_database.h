// A development database file for the Oracle driver's tests: generated small
// (20 products), served by the stand-in client library (whose "server" is the
// file), with SQL on a second connection to arrange what a test needs and to
// read what the driver committed. The file goes with the object.
//
//   static inline std::unique_ptr<StandinDatabase> s_database;
//   s_database = std::make_unique<StandinDatabase>("oracle_driver", kPassword);
//   s_database->configure(connection);
//   s_database->raw("INSERT INTO zepra__teste VALUES (1)");
//   EXPECT_EQ(s_database->committed("SELECT count(*) FROM zepra__teste"), "1");
#pragma once

#include <string>
#include <vector>

#include "dataaccess/connection.h"
#include "suitedb/suite_database.h"

namespace dataaccess::test_support {

class StandinDatabase {
 public:
  // name: the file's prefix in the temporary folder (the process id follows).
  explicit StandinDatabase(const std::string& name, std::string password = suitedb::defaultPassword);
  ~StandinDatabase();
  StandinDatabase(const StandinDatabase&) = delete;
  StandinDatabase& operator=(const StandinDatabase&) = delete;

  const std::string& path() const { return m_path; }
  const std::string& password() const { return m_password; }

  // A connection through the Oracle driver and the stand-in, logging on as
  // the development database's user with password (by default its own).
  void configure(Connection& connection) const { configure(connection, m_password); }
  void configure(Connection& connection, const std::string& password) const;

  // A statement in SQLite's own dialect on a second connection, with text
  // binds for ?1, ?2, ...; a failure is a test failure.
  void raw(const std::string& sql, const std::vector<std::string>& texts = {}) const;
  // The first column of the first row, as text, from a second connection:
  // "(none)" without a row or for NULL, "(error)" for a statement SQLite refuses.
  std::string committed(const std::string& sql) const;
  // The same as a double; -1 without a row.
  double storedNumber(const std::string& sql) const;

 private:
  std::string m_path;
  std::string m_password;
};

}  // namespace dataaccess::test_support
