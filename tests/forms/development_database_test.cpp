// The screen framework on a generated development database: the pricing
// screen's two look-up statements through the search dialog, and the base
// screen's company query, on the suite's own schema and routines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QComboBox>
#include <QLineEdit>

#include <filesystem>
#include <string>

#include "dataaccess/connection.h"
#include "dataaccess/format_settings.h"
#include "dataaccess/query.h"
#include "forms/data_set_model.h"
#include "forms/entry_grid_form.h"
#include "forms/search_dialog.h"
#include "session/scripted_user_interface.h"
#include "suitedb/suite_database.h"

namespace forms {
namespace {

// Builds one generated development database per test suite and opens a fresh connection to it for
// each test. The folder name carries the process id, and any leftover folder with that name is
// removed before the database is generated. Every test shares that database, and the folder is
// deleted once the suite ends.
class DevelopmentDatabaseTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_folder = std::filesystem::temp_directory_path() / ("forms_development_" + std::to_string(::getpid()));
    std::filesystem::remove_all(s_folder);
    std::filesystem::create_directories(s_folder);
    s_database = (s_folder / "suite.db").string();
    suitedb::CreateOptions options;
    // The product count is passed to the database generator along with the other creation options.
    options.products = 40;
    suitedb::createDevelopmentDatabase(s_database, options);
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(s_folder); }

  void SetUp() override {
    // The session hook is set before open() and cleared to an empty function in TearDown, so it is
    // installed only while this fixture's connection is open.
    dataaccess::setEmbeddedSessionSetup(
        [](oracompat::Connection& connection, const std::string& user, const std::string& password) {
          suitedb::prepareConnection(connection, user, password);
        });
    m_connection.params().set(dataaccess::kDatabaseParam, s_database);
    m_connection.params().set(dataaccess::kUserNameParam, suitedb::defaultUser);
    m_connection.params().set(dataaccess::kPasswordParam, suitedb::defaultPassword);
    m_connection.open();
  }
  void TearDown() override {
    m_connection.close();
    dataaccess::setEmbeddedSessionSetup({});
  }

  // Runs a statement on the fixture's own connection and returns its row count. This gives an
  // expected count that does not come through the dialog being tested.
  int count(const std::string& statement) {
    dataaccess::Query query(m_connection);
    query.sql().add(statement);
    query.open();
    return query.recordCount();
  }

  static std::filesystem::path s_folder;
  static std::string s_database;
  // Members are built in declaration order, so the comma-decimal, day-first format settings are in
  // place before the connection opens and are undone only after it closes.
  dataaccess::ScopedFormatSettings m_settings{{',', '.', "dd/mm/yyyy", ':'}};
  // The scripted services record what would have been shown to a user; a test can check `shown` to
  // prove that no message came up.
  session::ScopedScriptedUserInterface m_services;
  dataaccess::Connection m_connection;
};

std::filesystem::path DevelopmentDatabaseTest::s_folder;
std::string DevelopmentDatabaseTest::s_database;

TEST_F(DevelopmentDatabaseTest, WarehouseLookUpListsActiveWarehousesAndNarrows) {
  const QString statement = QStringLiteral(
      "SELECT codigo_almoxarifado \"Código\", nome \"Descrição\", codigo_empresa \"Empresa\" "
      "FROM zepra_mat.almoxarifado WHERE ativo = 1 ORDER BY codigo_almoxarifado");
  TF_PesquisaGlobal7 dialog(&m_connection);
  dialog.prepareOpen(statement, 1, 2, 3, pgStyle::pgWordSearch, {});
  // The expected count uses the same filter as the dialog's statement, without the column aliases.
  // At least two active rows are needed for the later checks to mean anything.
  const int active = count("SELECT codigo_almoxarifado FROM zepra_mat.almoxarifado WHERE ativo = 1");
  ASSERT_GE(active, 2);
  EXPECT_EQ(dialog.DataSource1->rowCount(), active);
  // Fewer active rows than rows in total shows that the ativo = 1 filter removes something in the
  // generated data.
  EXPECT_LT(active, count("SELECT codigo_almoxarifado FROM zepra_mat.almoxarifado"));

  // Selects the Código column, the greater-than operator and the value 0. Every active code is
  // expected to pass this search, so the row count stays at `active`.
  dialog.ComboBox1->setCurrentIndex(dialog.ComboBox1->findText(QStringLiteral("Código")));
  dialog.ComboBox2->setCurrentIndex(dialog.ComboBox2->findText(QStringLiteral(">")));
  dialog.Word_Search->setText(QStringLiteral("0"));
  dialog.B_LocalizaClick();
  EXPECT_EQ(dialog.DataSource1->rowCount(), active);
  // A click on the title of column 1 must leave the number of rows unchanged.
  dialog.DBGrid1TitleClick(1);
  EXPECT_EQ(dialog.DataSource1->rowCount(), active);
  EXPECT_TRUE(m_services.shown.empty());
}

TEST_F(DevelopmentDatabaseTest, PriceTableLookUpOfOneCompany) {
  const QString statement = QStringLiteral(
      "SELECT TP.NUMERO_TABELA \"Número Tabela\", TP.DESCRICAO \"Descrição\" FROM ZEPRA_VEN.TABELA_PRECO TP "
      "WHERE TP.CODIGO_EMPRESA = 1  AND TP.CANCELADO = 0 ORDER BY 1");
  TF_PesquisaGlobal7 dialog(&m_connection);
  dialog.prepareOpen(statement, 1, 2, 3, pgStyle::pgWordSearch, {});
  EXPECT_EQ(dialog.DataSource1->rowCount(),
            count("SELECT numero_tabela FROM zepra_ven.tabela_preco WHERE codigo_empresa = 1 AND cancelado = 0"));
  EXPECT_GT(dialog.DataSource1->rowCount(), 1);
  // The first combo box is expected to start on Descrição, which is the second column of the
  // statement.
  EXPECT_EQ(dialog.ComboBox1->currentText(), QStringLiteral("Descrição"));
}

TEST_F(DevelopmentDatabaseTest, CompanyQueryShowsTheCodeBeforeTheName) {
  TCF_EntryGridXE screen(&m_connection);
  // The screen builds its company query closed, so the test opens it itself.
  EXPECT_FALSE(screen.qryEmpresa->active());
  screen.qryEmpresa->open();
  ASSERT_GT(screen.qryEmpresa->recordCount(), 0);
  const std::string shown = screen.qryEmpresa->fieldByName("RAZAO_SOCIAL").asString();
  const std::string name = screen.qryEmpresa->fieldByName("DESC_EMPRESA_FATURAMENTO").asString();
  const int code = screen.qryEmpresa->fieldByName("CODIGO_EMPRESA").asInteger();
  char prefix[16];
  // %02d pads the code to two digits. Code 1 with name "ACME" must show as "( 01) ACME", and code
  // 123 as "( 123) ACME". The 16-byte buffer holds the prefix for any int code.
  std::snprintf(prefix, sizeof prefix, "( %02d) ", code);
  EXPECT_EQ(shown, prefix + name);
}

}  // namespace
}  // namespace forms
