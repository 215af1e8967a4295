// "Importar Ajustados" as the analyst meets it, offscreen against the
// development database: the worksheet loaded, a file chosen in the (scripted)
// dialog by a click on the button, rows set and ticked with a report, and
// nothing in the database until "Aplicar Preços". The export's own .xlsx,
// edited by another program, comes back. Database state is read from a
// second connection.
#include <QComboBox>
#include <QPushButton>
#include <QToolButton>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <fstream>

#include "../xls/support/temporary_directory.h"
#include "dataaccess/mem_table.h"
#include "forms/num_edit.h"
#include "pricing/price_application.h"
#include "pricing/pricing_screen.h"
#include "pricing/worksheet_fields.h"
#include "pricing/worksheet_grid_bar.h"
#include "pricing_screen_database.h"
#include "session/scripted_user_interface.h"

namespace pricing {
namespace {

using Shown = session::ScriptedUserInterface::Shown;

// Drives the "Importar Ajustados" button the way a user would, with scripted answers in place of
// the file dialog and message boxes, and checks both the worksheet held in MemPlanilha and what a
// second, read-only SQLite connection sees. Each test gets a new fixture, and show() must run
// before load(), which fills three worksheet rows that the helpers find by their
// SEQUENCIAL_ITEM_PRECO key. importFile() queues one path for the next open-file dialog and clicks
// the button, so a test writes its file into the temporary folder first. The destructor deletes
// history and adjustment rows and writes the three reference prices back, so an application made
// in one test does not carry over to the next.
std::string committedReferencePrices() {
  sqlite3* db = nullptr;
  // A separate read-only handle sees only what the screen's connection has written to the file,
  // not the edits held in its worksheet.
  sqlite3_open_v2(testing::ScreenDatabaseFile::path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  // Price table 930001 with item keys up to 940003 yields the three reference prices in key order,
  // and the tests compare them joined, as in "7.5; 10; 4".
  sqlite3_prepare_v2(db,
                     "SELECT preco FROM zepra_ven__item_preco WHERE sequencial_tabela_preco = 930001 "
                     "AND sequencial_item_preco <= 940003 ORDER BY sequencial_item_preco",
                     -1, &statement, nullptr);
  std::string result;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    // The separator goes only between values, so a single row gives just its price.
    if (!result.empty()) result += "; ";
    // Each price is read as SQLite's text form of the stored value, so the expected strings follow
    // how each price is stored.
    result += reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return result;
}

class PricingScreenImportTest : public ::testing::Test {
 protected:
  // database is declared before screen, so its connection exists when this initializer runs.
  PricingScreenImportTest() : screen(std::make_unique<TF_PrecificacaoProdutos>(database.connection())) {
    // Any search comes back with no result rather than opening a dialog that would wait for input.
    screen->setSearchDialog([](const std::string&) { return std::nullopt; });
  }
  ~PricingScreenImportTest() override {
    // The destructor body runs before the members are destroyed, so the screen and connection
    // still exist while the rows are reset.
    database.raw("DELETE FROM zepra_ven__hist_precificacao_prod; DELETE FROM zepra_ven__historico_precificacao;"
                 "DELETE FROM zepra_ven__ajuste_preco_item; DELETE FROM zepra_ven__ajuste_preco;"
                 "UPDATE zepra_ven__item_preco SET preco = 7.5 WHERE sequencial_item_preco = 940001;"
                 "UPDATE zepra_ven__item_preco SET preco = 10 WHERE sequencial_item_preco = 940002;"
                 "UPDATE zepra_ven__item_preco SET preco = 4 WHERE sequencial_item_preco = 940003;"
                 "DELETE FROM zepra_ven__item_preco WHERE sequencial_tabela_preco = 930004;");
  }

  void show() {
    screen->show();
    screen->activateWindow();
    // An ASSERT inside a void helper returns only from the helper, so the calling test goes on
    // running after a failure here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
  }
  void load() {
    // Each text is followed by a direct call to its exit handler, warehouse first and then table.
    screen->edtAlmoxarifado->setText("90");
    screen->edtAlmoxarifadoExit();
    screen->edtNumeroTabela->setText("900");
    screen->edtNumeroTabelaExit();
    screen->cbBaseCalculo->setCurrentIndex(0);
    QTest::mouseClick(screen->btnLocaliza, Qt::LeftButton);
    // The helpers below depend on exactly these three rows.
    ASSERT_EQ(screen->MemPlanilha().recordCount(), 3);
  }
  // The record of the worksheet whose item key is given.
  int recordOfItem(double item) const {
    dataaccess::MemTable& planilha = screen->MemPlanilha();
    const int field = planilha.fieldByName(fields::SEQUENCIAL_ITEM_PRECO).index();
    for (int record = 0; record < planilha.recordCount(); ++record) {
      // Keys are whole numbers stored as doubles, so exact comparison works; std::get throws if
      // the field holds anything but a double.
      if (std::get<double>(planilha.valueAt(record, field)) == item) return record;
    }
    // The -1 for a missing item is passed unchecked to valueAt by value().
    return -1;
  }
  double value(double item, std::string_view field) const {
    dataaccess::MemTable& planilha = screen->MemPlanilha();
    const dataaccess::Value stored = planilha.valueAt(recordOfItem(item), planilha.fieldByName(field).index());
    // A field that holds no double, such as an empty one, reads as 0.
    return std::holds_alternative<double>(stored) ? std::get<double>(stored) : 0;
  }
  std::string code(double item) const {
    // The code is truncated to an integer before it becomes text, so 12.0 gives "12", matching the
    // codes the import files use.
    return std::to_string(static_cast<long long>(value(item, fields::CODIGO_PRODUTO)));
  }
  void importFile(const std::filesystem::path& path) {
    // One answer only; the next open-file dialog uses it up.
    ui.openFileAnswers = {path.string()};
    QTest::mouseClick(screen->btnImportarAjustados, Qt::LeftButton);
  }
  // Requires that at least one message has been shown, since back() on an empty vector is
  // undefined.
  const Shown& lastMessage() const { return ui.shown.back(); }

  testing::ScreenSession database;
  session::ScopedScriptedUserInterface ui;
  std::unique_ptr<TF_PrecificacaoProdutos> screen;
  xls_test::TemporaryDirectory folder;
};

TEST_F(PricingScreenImportTest, SetsAndTicksRowsAndWritesNothingUntilApplied) {
  show();
  load();
  // Read before the import so the row with the bad price can be shown to keep its old value.
  const double adjustedBefore = value(940002, fields::AJUSTADO);
  const auto path = folder / "precos.csv";
  std::ofstream(path) << "Código;Descrição;Ajustado\n"
                      << code(940001) << ";Primeiro;15,5\n"
                      << code(940002) << ";Segundo;abc\n"
                      << "999999;Não carregado;3\n"
                      << code(940003) << ";Terceiro;0\n";
  importFile(path);

  ASSERT_EQ(ui.openFileRequests.size(), 1u);
  EXPECT_EQ(ui.openFileRequests[0].title, "Importar Ajustados");
  // Rejected lines make the report a warning; a fully clean file gives Information, as in the next
  // test.
  EXPECT_EQ(lastMessage().icon, session::MessageIcon::Warning);
  EXPECT_EQ(lastMessage().text,
            "1 produto ajustado e marcado.\n"
            "Linhas sem produto na planilha: 4.\n"
            "Linhas com preço que não é um número: 3.\n"
            "Linhas com preço que não é maior que zero: 5.\n"
            "Nada foi gravado: os preços ajustados vão para a tabela com \"Aplicar Preços\".");
  EXPECT_EQ(value(940001, fields::AJUSTADO), 15.5);
  EXPECT_EQ(value(940001, fields::SELECIONA), 1);
  // The line with "abc" leaves the row's price as it was and leaves the row unticked.
  EXPECT_EQ(value(940002, fields::AJUSTADO), adjustedBefore);
  EXPECT_EQ(value(940002, fields::SELECIONA), 0);
  // The screen counts itself as changed even though the next check shows the database untouched.
  EXPECT_TRUE(screen->Alteracao());
  EXPECT_EQ(committedReferencePrices(), "7.5; 10; 4");

  // Confirms the question that "Aplicar Preços" asks.
  ui.yesNoAnswers = {true};
  QTest::mouseClick(screen->btnAplicarPrecos, Qt::LeftButton);
  ASSERT_EQ(ui.texts().back(), kTextoAtualizacaoConcluida);
  // Only the imported 15,5 reaches the table; the other two prices stay as they were.
  EXPECT_EQ(committedReferencePrices(), "15.5; 10; 4");
}

// The analyst exports the worksheet as .xlsx, changes a price in another
// program and brings the file back.
TEST_F(PricingScreenImportTest, TheExportedWorkbookEditedElsewhereComesBack) {
  show();
  load();
  const auto path = folder / "planilha.xlsx";
  ui.saveFileAnswers = {path.string()};
  // The queued save answer gives the export its path, so the workbook lands in the temporary
  // folder.
  QTest::mouseClick(screen->pnlSelecaoRomaneios->btnExportaExcel(), Qt::LeftButton);
  ASSERT_EQ(ui.texts().back(), "Exportação do grid concluída.");

  // The exported sheet has its header on row 2 and data from row 3; the script finds the Código
  // and Ajustado columns by caption and sets 42.75 on the row whose code equals the second
  // argument.
  const std::string edit =
      "import openpyxl, sys\n"
      "book = openpyxl.load_workbook(sys.argv[1])\n"
      "sheet = book.active\n"
      "header = [c.value for c in sheet[2]]\n"
      "code, price = header.index('Código') + 1, header.index('Ajustado') + 1\n"
      "for row in range(3, sheet.max_row + 1):\n"
      "    if str(sheet.cell(row, code).value) == sys.argv[2]:\n"
      "        sheet.cell(row, price).value = 42.75\n"
      "book.save(sys.argv[1])\n";
  std::ofstream(folder / "edit.py") << edit;
  // Paths are single-quoted for the shell and stderr is discarded, so a missing module shows only
  // as a nonzero exit.
  const std::string command = "/usr/bin/python3 '" + (folder / "edit.py").string() + "' '" + path.string() + "' " +
                              code(940003) + " 2>/dev/null";
  // Any nonzero exit, including python3 missing, skips the test rather than failing it.
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "python3-openpyxl is not installed";

  const double unchanged = value(940001, fields::AJUSTADO);
  importFile(path);
  EXPECT_EQ(lastMessage().icon, session::MessageIcon::Information) << lastMessage().text;
  // rfind from position 0 returns 0 only when the text starts with that phrase.
  EXPECT_EQ(lastMessage().text.rfind("3 produtos ajustados e marcados.", 0), 0u) << lastMessage().text;
  EXPECT_EQ(value(940003, fields::AJUSTADO), 42.75);
  EXPECT_EQ(value(940001, fields::AJUSTADO), unchanged);
  // The export carried every row, so all three come back ticked, including those whose price did
  // not change.
  for (const double item : {940001.0, 940002.0, 940003.0}) EXPECT_EQ(value(item, fields::SELECIONA), 1);
}

TEST_F(PricingScreenImportTest, ABadFileOrNoWorksheetChangesNothing) {
  show();
  // Before any load the button warns and never opens the file dialog.
  QTest::mouseClick(screen->btnImportarAjustados, Qt::LeftButton);
  EXPECT_EQ(ui.texts(), std::vector<std::string>{"Carregue a planilha antes de importar os ajustados."});
  EXPECT_TRUE(ui.openFileRequests.empty());

  load();
  ui.shown.clear();
  const double adjusted = value(940001, fields::AJUSTADO);
  const auto path = folder / "precos.xlsx";
  // Semicolon text under an .xlsx name must be refused as not being a workbook.
  std::ofstream(path) << "Código;Ajustado\n1;2\n";
  importFile(path);
  EXPECT_EQ(lastMessage().icon, session::MessageIcon::Error);
  EXPECT_EQ(lastMessage().text.rfind("Não foi possível importar precos.xlsx: o arquivo não é uma pasta de trabalho", 0),
            0u)
      << lastMessage().text;
  EXPECT_EQ(value(940001, fields::AJUSTADO), adjusted);
  // A failed import leaves the screen unchanged.
  EXPECT_FALSE(screen->Alteracao());

  // A cancelled dialog says nothing.
  ui.shown.clear();
  // The only queued path was used by the import above, so this dialog gets no file.
  QTest::mouseClick(screen->btnImportarAjustados, Qt::LeftButton);
  EXPECT_TRUE(ui.texts().empty());
}

}  // namespace
}  // namespace pricing

// Test setup and running are left to runWidgetTests.
int main(int argc, char** argv) { return pricing::testing::runWidgetTests(argc, argv); }
