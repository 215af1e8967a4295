// One pricing from end to end through the loaded module, as the suite's host
// and a user drive it: connect, open the screen, load the worksheet of a
// reference table with dependent tables, tick every row, apply a margin,
// apply the prices, then search the history tab and undo the application.
// The screen is reached through its widgets' names, message boxes are
// answered by clicking their buttons, and the database is read through a
// connection of its own.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

#include <filesystem>
#include <string>
#include <vector>

#include "module/exports.h"
#include "suitedb/suite_database.h"

namespace {

constexpr const char* kRolePassword = "ROUNDTRIPTESTROLE0123456789AB";

// Opens its own read-only connection on every call and flattens the result into one string, with
// rows joined by "; " and columns by ", ", and with SQL NULL shown as "NULL". For example, two
// rows of two columns come back as "12, 345; 13, 346". A statement that fails to prepare returns
// "error: " followed by SQLite's message, so an empty string only means no rows.
std::string query(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  std::string result;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    result = std::string("error: ") + sqlite3_errmsg(db);
  } else {
    while (sqlite3_step(statement) == SQLITE_ROW) {
      if (!result.empty()) result += "; ";
      for (int column = 0; column < sqlite3_column_count(statement); ++column) {
        if (column > 0) result += ", ";
        const unsigned char* text = sqlite3_column_text(statement, column);
        result += text != nullptr ? reinterpret_cast<const char*>(text) : "NULL";
      }
    }
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return result;
}

// Throws with the missing name instead of returning null, so a renamed widget fails the test with
// a readable message rather than crashing.
template <typename Widget>
Widget* child(QWidget* screen, const char* name) {
  auto* widget = screen->findChild<Widget*>(name);
  if (widget == nullptr) throw std::runtime_error(std::string("no widget ") + name);
  return widget;
}

// Clicks the given button of every message box that opens while the scope lives, recording the texts.
class BoxAnswerer {
 public:
  // A modal message box runs a nested event loop, which still fires this 20 ms timer. Each tick
  // records the box text before clicking it, so texts arrive in the order the boxes opened. Yes is
  // preferred, then Ok, then the first button. The timer dies with the answerer, so only boxes
  // opened inside its scope are answered.
  explicit BoxAnswerer(std::vector<std::string>& texts) : m_texts(texts) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      m_texts.push_back(box->text().toStdString());
      QAbstractButton* button = box->button(QMessageBox::Yes);
      if (button == nullptr) button = box->button(QMessageBox::Ok);
      if (button == nullptr) button = box->buttons().value(0);
      if (button != nullptr) button->click();
    });
    m_timer.start(20);
  }

 private:
  // Refers to the caller's vector, which must outlive the answerer.
  std::vector<std::string>& m_texts;
  QTimer m_timer;
};

TEST(ModuleRoundTrip, ApplyPricesAndUndoThroughTheLoadedModule) {
  // The process id keeps concurrent runs apart. Any leftover folder from an earlier run with the
  // same id is removed first.
  const auto folder = std::filesystem::temp_directory_path() / ("module_round_trip_" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string database = (folder / "suite.db").string();
  suitedb::CreateOptions options;
  options.products = 60;
  options.rolePassword = kRolePassword;
  suitedb::createDevelopmentDatabase(database, options);
  ::setenv("PRECIFICACAO_ROLE_PASSWORD", kRolePassword, 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);

  // A valid reference table of company 1 that other tables are based on.
  const std::string reference = query(
      database,
      "SELECT t.numero_tabela, t.sequencial_tabela_preco FROM zepra_ven__tabela_preco t WHERE t.codigo_empresa = 1 "
      "AND t.cancelado = 0 AND t.formula_valida = 'S' AND EXISTS (SELECT 1 FROM zepra_ven__tabela_preco f WHERE "
      "f.sequencial_tabela_base = t.sequencial_tabela_preco) AND NOT EXISTS (SELECT 1 FROM zepra_ven__item_preco i "
      "WHERE i.sequencial_tabela_preco = t.sequencial_tabela_preco AND NOT i.preco > 0) "
      "ORDER BY t.numero_tabela LIMIT 1");
  // The query result is "number, key", and it is split at the first ", ". For example, "12, 345"
  // gives number "12" and key "345".
  ASSERT_FALSE(reference.empty());
  const std::string number = reference.substr(0, reference.find(", "));
  const std::string key = reference.substr(reference.find(", ") + 2);
  // All of the table's prices are joined in item order into one value, so one string comparison
  // checks every price.
  const std::string pricesSql = "SELECT group_concat(preco, ';') FROM (SELECT preco FROM zepra_ven__item_preco "
                                "WHERE sequencial_tabela_preco = " + key + " ORDER BY sequencial_item_preco)";
  const std::string pricesBefore = query(database, pricesSql);

  // RTLD_NOW resolves every symbol at load time, so an unresolved dependency fails here and
  // dlerror explains why.
  void* handle = ::dlopen(PRECIFICACAO_MODULE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << ::dlerror();
  auto dbSyncXE = reinterpret_cast<decltype(&DBSyncXE)>(::dlsym(handle, "DBSyncXE"));
  auto showScreen = reinterpret_cast<decltype(&Ex_F_PrecificacaoProdutos)>(::dlsym(handle, "Ex_F_PrecificacaoProdutos"));
  auto libExit = reinterpret_cast<decltype(&LibExit)>(::dlsym(handle, "LibExit"));
  auto lastError = reinterpret_cast<decltype(&LastErrorMessage)>(::dlsym(handle, "LastErrorMessage"));
  // The connection text is newline-separated KEY=value lines pointing the module at the temporary
  // database.
  const std::string text = "SERVER NAME=" + database + "\nUSER NAME=" + suitedb::defaultUser +
                           "\nPASSWORD=" + suitedb::defaultPassword + "\nDEFAULT COMPANY=1";
  dbSyncXE(0, 0, text.c_str());
  // An empty last-error string is how the module reports that the previous export succeeded.
  ASSERT_STREQ(lastError(), "");
  showScreen(0, 0);
  ASSERT_STREQ(lastError(), "");
  QWidget* screen = nullptr;
  // Finds the screen by its object name among the visible top-level windows, because the export
  // returns no handle to it.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->objectName() == "F_PrecificacaoProdutos" && window->isVisible()) screen = window;
  }
  ASSERT_NE(screen, nullptr);
  screen->activateWindow();
  // Key clicks go to the focused widget, so the window must be active first.
  ASSERT_TRUE(QTest::qWaitForWindowActive(screen));

  std::vector<std::string> boxes;
  {
    const BoxAnswerer answerer(boxes);
    auto* table = child<QLineEdit>(screen, "edtNumeroTabela");
    table->setFocus();
    table->selectAll();
    QTest::keyClicks(table, QString::fromStdString(number));
    // Leaving the field with Tab makes the screen look up the table. A label still showing
    // "<Nenhum>" means no table was loaded.
    QTest::keyClick(table, Qt::Key_Tab);
    ASSERT_NE(child<QLabel>(screen, "lblTabelaPreco")->text(), "<Nenhum>");
    // Margins over the reference table's prices.
    auto* basis = child<QComboBox>(screen, "cbBaseCalculo");
    basis->setFocus();
    QTest::keyClick(basis, Qt::Key_Home);
    QTest::mouseClick(child<QWidget>(screen, "btnLocaliza"), Qt::LeftButton);
    QTest::mouseClick(child<QWidget>(screen, "b_SelecionarTodos"), Qt::LeftButton);
    auto* margin = child<QWidget>(screen, "edtMargem");
    margin->setFocus();
    // Ctrl+A selects the current margin text, so the typed "50" replaces it instead of being
    // appended.
    QTest::keyClick(margin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(margin, "50");
    QTest::mouseClick(child<QWidget>(screen, "btnAplicarMargem"), Qt::LeftButton);
    QTest::mouseClick(child<QWidget>(screen, "btnRecalcularMargem"), Qt::LeftButton);
    QTest::mouseClick(child<QWidget>(screen, "btnAplicarPrecos"), Qt::LeftButton);
  }
  // The final box must report success. On failure the first box is printed, since it usually holds
  // the earliest error.
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back(), "Atualização concluída com sucesso!") << boxes.front();
  const std::string pricesApplied = query(database, pricesSql);
  EXPECT_NE(pricesApplied, pricesBefore);
  // Every repriced item must hold its history row's adjusted price rounded to four places, which
  // is how the module writes it.
  EXPECT_EQ(query(database, "SELECT count(*) FROM zepra_ven__item_preco i JOIN zepra_ven__hist_precificacao_prod h "
                            "ON h.sequencial_item_preco = i.sequencial_item_preco WHERE i.preco <> "
                            "round(h.preco_ajustado, 4)"),
            "0");
  // One application writes exactly one history header.
  EXPECT_EQ(query(database, "SELECT count(*) FROM zepra_ven__historico_precificacao"), "1");
  EXPECT_NE(query(database, "SELECT count(*) FROM zepra_ven__ajuste_preco"), "0");
  // Kept so the undo can be checked for changing the adjustments written for dependent tables.
  const std::string adjustments = query(database, "SELECT count(*) FROM zepra_ven__ajuste_preco");

  boxes.clear();
  {
    const BoxAnswerer answerer(boxes);
    auto* tabs = child<QTabWidget>(screen, "pcPrincipal");
    // Index 1 is the history tab, where the same search button looks up past applications.
    tabs->setCurrentIndex(1);
    QTest::mouseClick(child<QWidget>(screen, "btnLocaliza"), Qt::LeftButton);
    auto* view = child<QTreeView>(screen, "viewHistorico");
    ASSERT_EQ(view->model()->rowCount(), 1);
    // Clicks the centre of the first row's first cell to select it for the undo.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(0, 0)).center());
    QTest::mouseClick(child<QWidget>(screen, "btnDesfazerAtualizacao"), Qt::LeftButton);
    // After the undo, the applied entry leaves the history view.
    EXPECT_EQ(view->model()->rowCount(), 0);
  }
  // The undo asks only for confirmation, which the answerer accepts with Yes.
  EXPECT_EQ(boxes, std::vector<std::string>{"Deseja desfazer o Processo de Atualização do Registro Selecionado?"});
  EXPECT_EQ(query(database, pricesSql), pricesBefore);
  EXPECT_EQ(query(database, "SELECT count(*) FROM zepra_ven__historico_precificacao"), "0");
  EXPECT_NE(query(database, "SELECT count(*) FROM zepra_ven__ajuste_preco"), adjustments) << "dependents re-priced";

  // LibExit runs while the module's code is still mapped; dlclose comes after.
  libExit();
  ::dlclose(handle);
  std::filesystem::remove_all(folder);
}

}  // namespace
