// The development database the pricing-screen tests run against: generated
// once per test binary (a few hundred products, the clock fixed at
// 2024-03-15 10:30) plus a small hand-made company 9 whose rows give figures
// a test can work out by hand:
//
//   warehouse 90 "Depósito Fixture" (company 9's default), 91 inactive;
//   family 900 "FIXTURE", group 1 "GRUPO A" (the user maintains it) and
//   group 2 "GRUPO B" (the user does not), line "FX" "Linha Fixture";
//   tables 900 "TABELA FIXTURE" (valid), 901 (formulas marked 'N'), 902
//   (mark null), 903 (follows 900), 904 (cancelled); 905 belongs to company 1;
//   products of table 900, by product code:
//     990001 queijo, KG, reference 7.50: sales on six days (one a return, one
//       cancelled note, one other company's note, one transfer), stock 50 kg
//       in 5 units, two open lots of 12.5 and 7.5 kg, receipts 10 @ 5.00 and
//       30 @ 6.00 (and a cancelled one), last purchase order 7.00 with 6
//       pending, 2.5 kg in transit and an open request of 5 (8 less 3
//       attended);
//     990002 vinho, UN, reference 10, material blocked, principal null, no
//       sales, two reservations due (one without delivery date), transit 2;
//     990003 suco, UN, reference 4, sales on eight days around the week and
//       window limits, one reservation not yet due;
//     990004 (material type S), 990005 (group B) and 990006 (not principal)
//       never reach the worksheet.
//
//   ScreenDatabase::connect("9");   // Global_Library connected, company 9
#pragma once

#include <QApplication>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "../support/private_runtime.h"
#include "dataaccess/connection.h"
#include "oracompat/connection.h"
#include "session/global_library.h"
#include "suitedb/suite_database.h"

namespace pricing::testing {

inline constexpr int kToday = 45366;                 // 2024-03-15
inline constexpr double kNow = kToday + 0.4375;      // 10:30
inline constexpr const char* kRolePassword = "PRICINGSCREENROLE0123456789A";

// The hand-made rows; D stands for kToday.
inline std::string fixtureRows() {
  const auto day = [](int offset) { return std::to_string(kToday + offset); };
  std::string sql = R"SQL(
INSERT INTO zepra_fis__empresa VALUES (9, 'Fixture Comércio Ltda', 'Fixture', 'SP', '99.999.999/0001-99');
INSERT INTO zepra__usuario_empresa VALUES ('DEMO', 9);
INSERT INTO zepra_ven__parametros (codigo_empresa, forma_estoque_comercial, almoxarifado_padrao) VALUES (9, 'S', 90);
INSERT INTO zepra_mat__almoxarifado VALUES (90, 'Depósito Fixture', 9, 1), (91, 'Fixture Inativo', 9, 0);
INSERT INTO zepra_mat__familia VALUES (900, 'FIXTURE');
INSERT INTO zepra_mat__grupo VALUES (900, 1, 'GRUPO A'), (900, 2, 'GRUPO B');
INSERT INTO zepra_mat__grupo_usuario VALUES ('DEMO', 900, 1, 1), ('DEMO', 900, 2, 0);
INSERT INTO zepra_ven__linha VALUES (9001, 'FX', 'Linha Fixture');
INSERT INTO zepra_mat__material VALUES
  (9101, 'QUEIJO FIXTURE', 900, 'P', 'A', 'KG'), (9102, 'VINHO FIXTURE', 900, 'P', 'B', 'UN'),
  (9103, 'SUCO FIXTURE', 900, 'P', 'A', 'UN'), (9104, 'SERVICO FIXTURE', 900, 'S', 'A', 'UN'),
  (9105, 'GRUPO B FIXTURE', 900, 'P', 'A', 'UN'), (9106, 'ACESSORIO FIXTURE', 900, 'P', 'A', 'UN');
INSERT INTO zepra_ven__produto VALUES
  (920001, 990001, 9101, 'QUEIJO FIXTURE KG', 'KG', 9001, 1, 1),
  (920002, 990002, 9102, 'VINHO FIXTURE', 'UN', 9001, 1, NULL),
  (920003, 990003, 9103, 'SUCO FIXTURE', 'UN', 9001, 1, 1),
  (920004, 990004, 9104, 'SERVICO FIXTURE', 'UN', 9001, 1, 1),
  (920005, 990005, 9105, 'GRUPO B FIXTURE', 'UN', 9001, 2, 1),
  (920006, 990006, 9106, 'ACESSORIO FIXTURE', 'UN', 9001, 1, 0);
INSERT INTO zepra_ven__tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa,
  id_tipo_tabela, tipo_preco, cancelado, formula_valida, sequencial_tabela_base, atualiza_conforme_tabela_base)
VALUES (930001, 900, 'TABELA FIXTURE', 9, 1, 'VE', 0, 'S', NULL, NULL),
  (930002, 901, 'TABELA COM ERRO', 9, 1, 'VE', 0, 'N', NULL, NULL),
  (930003, 902, 'TABELA SEM MARCA', 9, 1, 'VE', 0, NULL, NULL, NULL),
  (930004, 903, 'TABELA FILHA', 9, 1, 'VE', 0, 'S', 930001, 1),
  (930005, 904, 'TABELA CANCELADA', 9, 1, 'VE', 1, 'S', NULL, NULL),
  (930006, 905, 'TABELA OUTRA EMPRESA', 1, 1, 'VE', 0, 'S', NULL, NULL);
INSERT INTO zepra_ven__item_preco (sequencial_item_preco, sequencial_produto, sequencial_tabela_preco, preco) VALUES
  (940001, 920001, 930001, 7.5), (940002, 920002, 930001, 10), (940003, 920003, 930001, 4),
  (940004, 920004, 930001, 1), (940005, 920005, 930001, 1), (940006, 920006, 930001, 1);
INSERT INTO zepra_mat__saldo_estoque VALUES
  (90, 9101, 50, 5, 0, 0, 2.5, 1), (90, 9102, 24, 12, 0, 0, 3, 2), (90, 9103, 60, 30, 0, 0, 0, 0),
  (90, 9104, 1, 1, 0, 0, 0, 0), (90, 9105, 1, 1, 0, 0, 0, 0), (90, 9106, 1, 1, 0, 0, 0, 0);
INSERT INTO zepra_mat__solicitacao_compra VALUES (996001, 9, 90, D-4, 'A');
INSERT INTO zepra_mat__item_solicitacao_compra VALUES (996001, 1, 9101, 8, 3);
INSERT INTO zepra_mat__ordem_compra VALUES (2024, 97001, 9, 90, D-20, 'A'), (2023, 97002, 9, 90, D-200, 'F');
INSERT INTO zepra_mat__item_compra VALUES (2024, 97001, 1, 9101, 10, 4, 7.0, 0), (2023, 97002, 1, 9101, 5, 5, 9.0, 0);
INSERT INTO zepra_mat__entrada_material VALUES
  (960001, 9, 90, 9101, D-30, 10, 10, 5.0, 0), (960002, 9, 90, 9101, D-5, 30, 30, 6.0, 0),
  (960003, 9, 90, 9101, D-3, 1, 1, 100.0, 1);
INSERT INTO zepra_pcp__lote_entrada VALUES
  (950001, 920001, 90, D-10, 12.5, 0, 0), (950002, 920001, 90, D-5, 7.5, 0, 0),
  (950003, 920001, 90, D-5, 100, 1, 0), (950004, 920001, 90, D-5, 200, 0, 1), (950005, 920001, 1, D-5, 300, 0, 0);
INSERT INTO zepra_ven__pedido VALUES (980001, 9, 1, D-3, D-1), (980002, 9, 2, D-2, NULL), (980003, 9, 3, D, D+5);
INSERT INTO zepra_ven__estoque_reservado VALUES
  (985001, 980001, 920002, 90, 1, 1), (985002, 980002, 920002, 90, 1, 1), (985003, 980003, 920003, 90, 1, 1);
INSERT INTO zepra_ven__nota_fiscal VALUES
  (970001, 9, 90, 1, D-1, 'V', 'N'), (970002, 9, 90, 2, D-1, 'V', 'N'), (970003, 9, 90, 3, D-3, 'R', 'N'),
  (970004, 9, 90, 4, D-2, 'V', 'C'), (970005, 9, 90, 5, D-10, 'V', 'N'), (970006, 9, 90, 6, D-20, 'V', 'N'),
  (970007, 9, 90, 7, D-40, 'V', 'N'), (970008, 1, 1, 8, D-1, 'V', 'N'), (970009, 9, 90, 9, D-5, 'T', 'N'),
  (970011, 9, 90, 11, D-8, 'V', 'N'), (970012, 9, 90, 12, D-9, 'V', 'N'), (970013, 9, 90, 13, D-15, 'V', 'N'),
  (970014, 9, 90, 14, D-16, 'V', 'N'), (970015, 9, 90, 15, D-22, 'V', 'N'), (970016, 9, 90, 16, D-23, 'V', 'N'),
  (970017, 9, 90, 17, D-90, 'V', 'N'), (970018, 9, 90, 18, D-91, 'V', 'N');
INSERT INTO zepra_ven__nota_fiscal_item VALUES
  (975001, 970001, 920001, 10, 2, 100), (975002, 970002, 920001, 5, 1, 50), (975003, 970003, 920001, 1, 1, 10),
  (975004, 970004, 920001, 100, 10, 1000), (975005, 970005, 920001, 4, 1, 40), (975006, 970006, 920001, 3, 1, 30),
  (975007, 970007, 920001, 6, 1, 60), (975008, 970008, 920001, 1000, 100, 9999), (975009, 970009, 920001, 77, 7, 770),
  (975011, 970011, 920003, 30, 3, 30), (975012, 970012, 920003, 20, 2, 20), (975013, 970013, 920003, 10, 1, 10),
  (975014, 970014, 920003, 50, 5, 50), (975015, 970015, 920003, 70, 7, 70), (975016, 970016, 920003, 110, 11, 110),
  (975017, 970017, 920003, 130, 13, 130), (975018, 970018, 920003, 170, 17, 170);
)SQL";
  // "D-20" and the like become day numbers.
  std::string result;
  for (std::size_t index = 0; index < sql.size(); ++index) {
    if (sql[index] == 'D' && index + 1 < sql.size() && (sql[index + 1] == '-' || sql[index + 1] == '+' ||
                                                        sql[index + 1] == ',' || sql[index + 1] == ')')) {
      const bool hasOffset = sql[index + 1] == '-' || sql[index + 1] == '+';
      int offset = 0;
      std::size_t next = index + 1;
      if (hasOffset) {
        const int sign = sql[index + 1] == '-' ? -1 : 1;
        next = index + 2;
        while (next < sql.size() && std::isdigit(static_cast<unsigned char>(sql[next]))) {
          offset = offset * 10 + (sql[next] - '0');
          ++next;
        }
        offset *= sign;
      }
      result += day(offset);
      index = next - 1;
      continue;
    }
    result += sql[index];
  }
  return result;
}

// The database file, created on first use and removed at exit.
class ScreenDatabaseFile {
 public:
  static const std::string& path() {
    static ScreenDatabaseFile file;
    return file.m_path;
  }

 private:
  ScreenDatabaseFile() {
    m_folder = std::filesystem::temp_directory_path() / ("pricing_screen_" + std::to_string(::getpid()));
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    m_path = (m_folder / "suite.db").string();
    suitedb::CreateOptions options;
    options.products = 200;
    options.today = kToday;
    options.rolePassword = kRolePassword;
    suitedb::createDevelopmentDatabase(m_path, options);
    sqlite3* db = nullptr;
    sqlite3_open(m_path.c_str(), &db);
    char* message = nullptr;
    const int status = sqlite3_exec(db, fixtureRows().c_str(), nullptr, nullptr, &message);
    const std::string error = message != nullptr ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    if (status != SQLITE_OK) throw std::runtime_error("fixture rows: " + error);
  }
  ~ScreenDatabaseFile() { std::filesystem::remove_all(m_folder); }

  std::filesystem::path m_folder;
  std::string m_path;
};

// Rows of a query on a connection of its own, read-only: columns joined by
// ", ", rows by "; ", NULL as "NULL"; "error: ..." for a statement SQLite refuses.
inline std::string committed(const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(ScreenDatabaseFile::path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    const std::string error = sqlite3_errmsg(db);
    sqlite3_close(db);
    return "error: " + error;
  }
  std::string result;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    if (!result.empty()) result += "; ";
    for (int column = 0; column < sqlite3_column_count(statement); ++column) {
      if (column > 0) result += ", ";
      const unsigned char* text = sqlite3_column_text(statement, column);
      result += text != nullptr ? reinterpret_cast<const char*>(text) : "NULL";
    }
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return result;
}

// A session data module connected to the database as the host would, with
// the database clock fixed at kNow; on the embedded driver, or on the Oracle
// driver through the stand-in client library (raw() needs the embedded one).
class ScreenSession {
 public:
  explicit ScreenSession(const std::string& defaultCompany = "9", bool throughOracleDriver = false) {
    session::InstallationSettings settings;
    settings.rolePassword = kRolePassword;
    if (throughOracleDriver) {
      settings.driver = session::DatabaseDriver::Oracle;
      settings.oracleClient = OCI_STANDIN_LIBRARY;
      ::setenv("OCI_STANDIN_CLOCK", std::to_string(kNow).c_str(), 1);
    }
    // The development database's logon, as the module installs it at load.
    dataaccess::setEmbeddedSessionSetup(suitedb::prepareConnection);
    m_library = std::make_unique<session::TGlobal_Library>([settings] { return settings; });
    session::Global_Library = m_library.get();
    m_library->configureConnection(
        session::ConnectionText{ScreenDatabaseFile::path(), suitedb::defaultUser, suitedb::defaultPassword,
                                defaultCompany});
    m_library->DBXConnection().open();
    if (!throughOracleDriver) {
      m_library->DBXConnection().embeddedConnection()->setClock(std::make_shared<base::ManualClock>(kNow));
    }
  }
  ~ScreenSession() {
    session::Global_Library = nullptr;
    m_library.reset();
  }
  ScreenSession(const ScreenSession&) = delete;
  ScreenSession& operator=(const ScreenSession&) = delete;

  dataaccess::Connection& connection() { return m_library->DBXConnection(); }

  // Raw SQL on the session's own database file (fixture changes a test undoes).
  void raw(const std::string& sql) {
    char* message = nullptr;
    const int status =
        sqlite3_exec(connection().embeddedConnection()->handle(), sql.c_str(), nullptr, nullptr, &message);
    const std::string error = message != nullptr ? message : "";
    sqlite3_free(message);
    ASSERT_EQ(status, SQLITE_OK) << error;
  }

 private:
  std::unique_ptr<session::TGlobal_Library> m_library;
};

// main() of a widget test binary: the application object lives exactly as
// long as the tests. A function-local static one would be destroyed after
// Qt's own statics that the shown windows registered with, and crash at exit.
inline int runWidgetTests(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  precificacao_test::usePrivateRuntimeFolder();
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}

}  // namespace pricing::testing
