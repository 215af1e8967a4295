// The per-test database of the price-writing tests.
#include "write_database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "oracompat/connection.h"
#include "session/global_library.h"
#include "dataaccess/connection.h"
#include "suitedb/suite_database.h"

namespace pricing::testing {

namespace {

// The same password goes to the database's creation and to the installation settings, so the two
// must agree.
constexpr const char* kRolePassword = "WRITETESTSROLE0123456789ABCDE";

// Company 8 with its warehouse 80 and four price tables. 801 and 802 derive from 800 (810001)
// through their formulas, and 803 derives from 801 (810002).
constexpr const char* kCompanyRows = R"SQL(
INSERT INTO zepra_fis__empresa VALUES (8, 'Preços Teste Ltda', 'Preços', 'SP', '88.888.888/0001-88');
INSERT INTO zepra__usuario_empresa VALUES ('DEMO', 8);
INSERT INTO zepra_ven__parametros (codigo_empresa, forma_estoque_comercial, almoxarifado_padrao,
  insere_produto_base, exclui_produto_base, permite_desconto, venda_liberada, permite_alterar_preco_venda,
  sobconsulta, forma_apuracao_volume_vendido) VALUES (8, 'S', 80, 0, 0, 0, 0, 0, 0, 0);
INSERT INTO zepra_mat__almoxarifado VALUES (80, 'Depósito Preços', 8, 1);
INSERT INTO zepra_ven__tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa,
  id_tipo_tabela, tipo_preco, cancelado, formula_valida, sequencial_tabela_base, atualiza_conforme_tabela_base,
  formula) VALUES
  (810001, 800, 'REFERENCIA', 8, 1, 'VE', 0, 'S', NULL, NULL, NULL),
  (810002, 801, 'FILHA UM', 8, 1, 'VE', 0, 'S', 810001, 1, 'preco_base*2'),
  (810003, 802, 'FILHA DOIS', 8, 1, 'VE', 0, 'S', 810001, 1, 'preco_base+1'),
  (810004, 803, 'NETA', 8, 1, 'VE', 0, 'S', 810002, 1, 'preco_base*3');
)SQL";

// Nine products: keys 820001 to 820009 and codes 880001 to 880009. The concatenation only yields
// six digits while index stays a single digit.
std::string productRows() {
  std::string sql = "INSERT INTO zepra_ven__produto VALUES ";
  for (int index = 1; index <= 9; ++index) {
    if (index > 1) sql += ", ";
    sql += "(82000" + std::to_string(index) + ", 88000" + std::to_string(index) + ", 1, 'PRODUTO " +
           std::to_string(index) + "', 'UN', 1, 1, 1)";
  }
  return sql + ";";
}

// Throws with SQLite's message followed by the statement. The message is freed before the status
// is checked.
void exec(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  const int status = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  const std::string error = message != nullptr ? message : "";
  sqlite3_free(message);
  if (status != SQLITE_OK) throw std::runtime_error(error + "\n" + sql);
}

struct Handle {
  sqlite3* db = nullptr;
  explicit Handle(const std::string& path) {
    // Opens read/write without the create flag, so the file must already exist.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      throw std::runtime_error("cannot open " + path);
    }
    // Waits up to 5000 ms on a lock held by another connection instead of failing at once.
    sqlite3_busy_timeout(db, 5000);
  }
  ~Handle() { sqlite3_close(db); }
};

}  // namespace

WriteDatabase::WriteDatabase(WriteDriver driver) {
  static std::atomic<int> counter{0};
  // The process id and a counter give each instance its own folder, so tests in parallel
  // processes, or several databases in one test, do not share a file.
  m_folder = (std::filesystem::temp_directory_path() /
              ("pricing_write_" + std::to_string(::getpid()) + "_" + std::to_string(counter++)))
                 .string();
  std::filesystem::remove_all(m_folder);
  std::filesystem::create_directories(m_folder);
  m_path = m_folder + "/suite.db";
  suitedb::CreateOptions options;
  options.products = 20;
  options.today = static_cast<int>(kWriteToday);
  options.rolePassword = kRolePassword;
  suitedb::createDevelopmentDatabase(m_path, options);
  {
    const Handle handle(m_path);
    exec(handle.db, kCompanyRows);
    exec(handle.db, productRows());
  }
  session::InstallationSettings settings;
  settings.rolePassword = kRolePassword;
  if (driver == WriteDriver::Oracle) {
    settings.driver = session::DatabaseDriver::Oracle;
    settings.oracleClient = OCI_STANDIN_LIBRARY;
    ::setenv("OCI_STANDIN_CLOCK", std::to_string(kWriteToday + 0.4375).c_str(), 1);
  }
  // The development database's logon, as the module installs it at load.
  dataaccess::setEmbeddedSessionSetup(suitedb::prepareConnection);
  m_library = std::make_unique<session::TGlobal_Library>([settings] { return settings; });
  // Code under test reaches the library through this global pointer, so it must be set before the
  // connection is configured.
  session::Global_Library = m_library.get();
  m_library->configureConnection(
      session::ConnectionText{m_path, suitedb::defaultUser, suitedb::defaultPassword, "8"});
  m_library->DBXConnection().open();
  if (driver == WriteDriver::Embedded) {
    // The embedded driver gets the same 10:30 clock directly on its connection.
    m_library->DBXConnection().embeddedConnection()->setClock(
        std::make_shared<base::ManualClock>(kWriteToday + 0.4375));
  }
}

WriteDatabase::~WriteDatabase() {
  // The global pointer is cleared before the library is destroyed, then the folder is removed with
  // errors ignored.
  session::Global_Library = nullptr;
  m_library.reset();
  std::error_code ignored;
  std::filesystem::remove_all(m_folder, ignored);
}

dataaccess::Connection& WriteDatabase::connection() { return m_library->DBXConnection(); }

oracompat::Connection& WriteDatabase::embedded() {
  oracompat::Connection* embedded = connection().embeddedConnection();
  // Only the embedded driver has an embedded connection, so asking for it on another driver
  // throws.
  if (embedded == nullptr) throw std::logic_error("the write database is not on the embedded driver");
  return *embedded;
}

void WriteDatabase::raw(const std::string& sql) const {
  // Each call opens its own handle on the file, apart from the connection under test.
  const Handle handle(m_path);
  exec(handle.db, sql);
}

// Joins rows with "; " and columns with ", ", writing NULL as "NULL". A count of three distinct
// products in three rows reads "3, 3".
std::string WriteDatabase::text(const std::string& sql) const {
  const Handle handle(m_path);
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(handle.db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    throw std::runtime_error(std::string(sqlite3_errmsg(handle.db)) + "\n" + sql);
  }
  std::string result;
  bool firstRow = true;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    if (!firstRow) result += "; ";
    firstRow = false;
    for (int column = 0; column < sqlite3_column_count(statement); ++column) {
      if (column > 0) result += ", ";
      if (sqlite3_column_type(statement, column) == SQLITE_NULL) {
        result += "NULL";
      } else if (sqlite3_column_type(statement, column) == SQLITE_FLOAT) {
        // Whole numbers without ".0", others in their shortest round-trip form.
        char buffer[40];
        // The "!" flag asks SQLite for a form that always shows a decimal point, which the next
        // line strips from whole numbers, so 11.0 reads "11".
        sqlite3_snprintf(sizeof buffer, buffer, "%!.15g", sqlite3_column_double(statement, column));
        std::string number = buffer;
        if (number.size() > 2 && number.compare(number.size() - 2, 2, ".0") == 0) number.resize(number.size() - 2);
        result += number;
      } else {
        result += reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      }
    }
  }
  sqlite3_finalize(statement);
  return result;
}

// The key, product and table are written as whole numbers. price goes into the statement as given,
// so it must be valid SQL, such as "10".
void WriteDatabase::item(double key, double product, double table, const std::string& price) const {
  raw("INSERT INTO zepra_ven__item_preco (sequencial_item_preco, sequencial_produto, sequencial_tabela_preco, preco) "
      "VALUES (" + std::to_string(static_cast<long long>(key)) + ", " +
      std::to_string(static_cast<long long>(product)) + ", " + std::to_string(static_cast<long long>(table)) + ", " +
      price + ")");
}

}  // namespace pricing::testing
