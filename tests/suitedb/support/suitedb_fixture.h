// Shared fixtures of the development database tests: a temporary folder that
// removes itself, a hand-made tiny database whose routine results can be worked
// out by hand, a generated database shared by a test suite, and running a
// dialect statement into rows.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "oracompat/connection.h"
#include "suitedb/suite_database.h"

namespace suitedbtest {

class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  std::string file(const std::string& name) const { return (m_path / name).string(); }

 private:
  std::filesystem::path m_path;
};

// The day the hand-made data is arranged around (2024-03-05).
double fixtureDay();

inline constexpr const char* fixtureUser = "TESTE";
inline constexpr const char* fixturePassword = "Segredo-1";
inline constexpr const char* fixtureRolePassword = "ROLEPASSWORD0123456789ABCDEFG";

// Creates the schema and the hand-made rows (described in the .cpp) in a new
// file, with the user TESTE and the role password above.
void writeTinyDatabase(const std::string& path);

// A test suite over a development database of Products products, generated
// once for the suite; each test opens it afresh as the default user.
template <int Products>
class GeneratedDatabaseTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = new TemporaryFolder;
    path = folder->file("generated.db");
    suitedb::CreateOptions options;
    options.products = Products;
    suitedb::createDevelopmentDatabase(path, options);
  }
  static void TearDownTestSuite() {
    delete folder;
    folder = nullptr;
  }
  void SetUp() override {
    connection = oracompat::Connection::open(path);
    suitedb::prepareConnection(*connection, suitedb::defaultUser, suitedb::defaultPassword);
  }

  static inline TemporaryFolder* folder = nullptr;
  static inline std::string path;
  std::unique_ptr<oracompat::Connection> connection;
};

using Row = std::vector<oracompat::Value>;
using Binds = std::vector<std::pair<std::string, oracompat::Value>>;
std::vector<Row> queryRows(oracompat::Connection& connection, const std::string& sql, const Binds& binds = {});

}  // namespace suitedbtest
