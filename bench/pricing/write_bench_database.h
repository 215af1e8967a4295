// The development database of the write-side benchmarks: a reference price
// table of N products (7000001), three tables based on it, each with every
// product and its own formula, and a table nothing is based on (7000009),
// reached through the embedded driver or through the Oracle driver and the
// stand-in client library. Plus the dependent-table pass of a benchmark.
#pragma once

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "dataaccess/connection.h"
#include "dataaccess/format_settings.h"
#include "formula/workbook.h"
#include "pricing/dependent_table_pass.h"
#include "pricing/price_formula_loading.h"
#include "session/global_library.h"
#include "session/scripted_user_interface.h"
#include "suitedb/suite_database.h"

namespace pricingbench {

inline constexpr const char* kRolePassword = "PRICEWRITEBENCHROLE0123456789";
inline constexpr double kReference = 7000001;
inline constexpr double kLoneTable = 7000009;  // nothing is based on it

inline void exec(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string error = message != nullptr ? message : "";
    sqlite3_free(message);
    throw std::runtime_error(error);
  }
}

// The driver the session's connection goes through: the embedded dialect, or
// the Oracle driver over the stand-in client library (a simulated network).
enum class BenchDriver { Embedded, Oracle };

class WriteBenchDatabase {
 public:
  WriteBenchDatabase(int products, BenchDriver driver) : m_products(products) {
    m_folder = std::filesystem::temp_directory_path() /
               ("pricing_write_bench_" + std::to_string(::getpid()) + "_" + std::to_string(products) +
                (driver == BenchDriver::Oracle ? "_oracle" : ""));
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    const std::string path = (m_folder / "suite.db").string();
    suitedb::CreateOptions options;
    options.products = 20;
    options.rolePassword = kRolePassword;
    suitedb::createDevelopmentDatabase(path, options);
    fill(path);

    session::InstallationSettings settings;
    settings.rolePassword = kRolePassword;
    if (driver == BenchDriver::Oracle) {
      settings.driver = session::DatabaseDriver::Oracle;
      settings.oracleClient = OCI_STANDIN_LIBRARY;
    }
    // The development database's logon, as the module installs it at load.
    dataaccess::setEmbeddedSessionSetup(suitedb::prepareConnection);
    m_library = std::make_unique<session::TGlobal_Library>([settings] { return settings; });
    session::Global_Library = m_library.get();
    m_library->configureConnection(session::ConnectionText{path, suitedb::defaultUser, suitedb::defaultPassword, "1"});
    m_library->DBXConnection().open();
  }
  ~WriteBenchDatabase() {
    session::Global_Library = nullptr;
    m_library.reset();
    std::filesystem::remove_all(m_folder);
  }

  // The shared routines (sequence values) run on the global session's
  // connection: a benchmark makes its database's session the global one.
  void activate() { session::Global_Library = m_library.get(); }
  dataaccess::Connection& connection() { return m_library->DBXConnection(); }
  int products() const { return m_products; }

 private:
  void fill(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    const std::string count = std::to_string(m_products);
    exec(db, "BEGIN");
    exec(db, "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < " + count +
                 ") INSERT INTO zepra_ven__produto SELECT 7100000 + k, 7100000 + k, 1, 'PRODUTO ' || k, 'UN', 1, 1, 1 "
                 "FROM n");
    exec(db, R"SQL(INSERT INTO zepra_ven__tabela_preco (sequencial_tabela_preco, numero_tabela, descricao,
      codigo_empresa, id_tipo_tabela, tipo_preco, cancelado, formula_valida, sequencial_tabela_base,
      atualiza_conforme_tabela_base, percentual_margem, frete_kg, formula) VALUES
      (7000001, 7001, 'REFERENCIA', 1, 1, 'VE', 0, 'S', NULL, NULL, 0, 0, NULL),
      (7000002, 7002, 'FILHA 1', 1, 1, 'VE', 0, 'S', 7000001, 1, 10, 0,
       'ARRED(preco_base*(1+percentual_margem/100);2)'),
      (7000003, 7003, 'FILHA 2', 1, 1, 'VE', 0, 'S', 7000001, 1, 20, 0.5,
       'SE(preco_base>100;preco_base*0,95;preco_base)+frete_kg'),
      (7000004, 7004, 'FILHA 3', 1, 1, 'UN', 0, 'S', 7000001, 1, 5, 0,
       'ARREDONDAR.PARA.CIMA(preco_base*(1+percentual_margem/100)/(1-percentual_imposto/100);1)'),
      (7000009, 7009, 'SOZINHA', 1, 1, 'VE', 0, 'S', NULL, NULL, 0, 0, NULL))SQL");
    for (int table = 1; table <= 4; ++table) {
      exec(db, "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < " + count +
                   ") INSERT INTO zepra_ven__item_preco (sequencial_item_preco, sequencial_produto, "
                   "sequencial_tabela_preco, preco, venda_liberada, sob_consulta) SELECT " +
                   std::to_string(table) + "0000000 + k, 7100000 + k, 700000" + std::to_string(table) +
                   ", 10 + (k % 97) * 1.25, 1, NULL FROM n");
    }
    exec(db, "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < " + count +
                 ") INSERT INTO zepra_ven__item_preco (sequencial_item_preco, sequencial_produto, "
                 "sequencial_tabela_preco, preco) SELECT 90000000 + k, 7100000 + k, 7000009, 5 FROM n");
    exec(db, "COMMIT");
    sqlite3_close(db);
  }

  int m_products;
  std::filesystem::path m_folder;
  std::unique_ptr<session::TGlobal_Library> m_library;
};

// One database per size and driver, kept for the whole program; made the
// global session's.
inline WriteBenchDatabase& database(int products, BenchDriver driver = BenchDriver::Embedded) {
  static std::map<std::pair<int, BenchDriver>, std::unique_ptr<WriteBenchDatabase>> databases;
  auto& entry = databases[{products, driver}];
  if (!entry) entry = std::make_unique<WriteBenchDatabase>(products, driver);
  entry->activate();
  return *entry;
}

struct PassFixture {
  dataaccess::ScopedFormatSettings format{{',', '.', "dd/mm/yyyy"}};
  session::ScriptedUserInterface userInterface;
  std::unique_ptr<formula::Workbook> workbook = pricing::makeFormulaWorkbook();
  std::unique_ptr<pricing::DependentTablePass> pass;
  explicit PassFixture(dataaccess::Connection& connection)
      : pass(std::make_unique<pricing::DependentTablePass>(connection, *workbook, userInterface,
                                                           pricing::DependentTablePassSources{
                                                               [] { return 1.0; }, [] { return std::string(); }})) {}
};

}  // namespace pricingbench
