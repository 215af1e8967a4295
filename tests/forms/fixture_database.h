// A throw-away database file for the screen tests, opened through the
// data-access layer on the embedded driver, with raw SQL to fill it.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "dataaccess/connection.h"
#include "oracompat/connection.h"

namespace forms::testing {

class FixtureDatabase {
 public:
  explicit FixtureDatabase(const std::string& name) {
    static int counter = 0;
    m_path = (std::filesystem::temp_directory_path() /
              ("forms_" + name + "_" + std::to_string(getpid()) + "_" + std::to_string(++counter) + ".db"))
                 .string();
    // The embedded driver opens only files that exist: an empty file is an empty database.
    std::ofstream(m_path).close();
    connection.params().set(dataaccess::kDatabaseParam, m_path);
    connection.params().set(dataaccess::kUserNameParam, "tester");
    connection.params().set(dataaccess::kPasswordParam, "secret");
    connection.open();
  }

  ~FixtureDatabase() {
    connection.close();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(m_path + suffix);
  }

  FixtureDatabase(const FixtureDatabase&) = delete;
  FixtureDatabase& operator=(const FixtureDatabase&) = delete;

  void raw(const std::string& sql) {
    char* message = nullptr;
    const int status = sqlite3_exec(connection.embeddedConnection()->handle(), sql.c_str(), nullptr, nullptr, &message);
    ASSERT_EQ(status, SQLITE_OK) << (message != nullptr ? message : "");
  }

  dataaccess::Connection connection;

 private:
  std::string m_path;
};

}  // namespace forms::testing
