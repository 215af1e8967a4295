// The preview dialog over a preview made by hand: prices below their basis
// come first, each table says what stops it, and the export follows the
// order the user sorted the table into by clicking its header.
#include "pricing/cascade_preview_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <cstdlib>

#include "dataaccess/format_settings.h"
#include "session/scripted_user_interface.h"
#include "support/test_application.h"
#include "../xls/support/temporary_directory.h"
#include "../xls/support/xlrd_read_back.h"

namespace pricing {
namespace {

// The dialog is sized for the screen: these tests run on a 1366 x 768 one,
// the smallest an analyst's desktop has, set before the application starts.
[[maybe_unused]] const bool kLaptopScreen = [] {
  // This runs during static initialization, before SetUp creates the application, because the
  // platform variable only takes effect if it is set before Qt starts. The offscreen platform
  // reads its screen geometry from the config file.
  return setenv("QT_QPA_PLATFORM", "offscreen:configfile=" LAPTOP_SCREEN_CONFIG, 1) == 0;
}();

PreviewProduct updated(const char* codigo, double before, double after) {
  PreviewProduct product;
  // Inputs 6 and 1 feed the table's formula. Dividing by 1.1 makes a 10 percent margin give back
  // the price: 22 / 1.1 = 20, and 20 × 1.1 = 22.
  product.formulaInputs[6] = after / 1.1;  // preco_base, as the table's formula reads it
  product.formulaInputs[1] = 10;           // percentual_margem
  product.codigoProduto = codigo;
  product.sequencialItemPreco = 1;
  product.precoAnterior = before;
  product.precoCalculado = after;
  product.precoNovo = after;
  product.action = PreviewAction::Update;
  product.situacao = 0;
  return product;
}

// The table holds three updates from 20: 880001 goes to 22 (+10%), 880002 to 8 (−60%) and 880003
// to 26 (+30%). The pass then stops at 880004 with five products left unprocessed.
CascadePreview handMade() {
  CascadePreview preview;
  preview.belowBasis.push_back({830002, 4, 10, "880002"});
  DependentTablePreview& table = preview.tables.emplace_back();
  table.numeroTabela = "801";
  table.formula = "ARRED(preco_base*(1+percentual_margem/100);2)";
  table.updates = 3;
  table.linesBySituation = {3, 0, 0};
  table.products = {updated("880001", 20, 22), updated("880002", 20, 8), updated("880003", 20, 26)};
  table.failure = PreviewFailure{"880004", "#DIV/0!"};
  table.skipped = 5;
  return preview;
}

class CascadePreviewDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::testApplication(); }
  // Comma decimals are set here, so a price of 8 is shown and explained as "8,0000".
  dataaccess::ScopedFormatSettings brazilian{{',', '.', "dd/mm/yyyy"}};
  // The scripted interface records the messages the dialog shows and answers its file dialogs.
  session::ScopedScriptedUserInterface ui;
};

TEST_F(CascadePreviewDialogTest, PricesBelowBasisComeFirstAndTablesSayWhatStopsThem) {
  CascadePreviewDialog dialog(handMade());
  // The below-basis tab comes first, counting its one product, followed by one tab per dependent
  // table.
  ASSERT_EQ(dialog.tabs()->count(), 2);
  EXPECT_EQ(dialog.tabs()->tabText(0), QString::fromUtf8("Abaixo da Base (1)"));
  EXPECT_EQ(dialog.tabs()->tabText(1), QString::fromUtf8("Tabela 801"));
  const QString summary = dialog.tabs()->widget(1)->findChild<QLabel*>("lblResumo")->text();
  EXPECT_TRUE(summary.contains(QString::fromUtf8("Falha no produto 880004: #DIV/0! (5 produtos não processados)")))
      << summary.toStdString();
  // Row 1 is 880002, and its column 5 shows the new price of 8 with four decimals.
  EXPECT_EQ(dialog.table(1)->model()->index(1, 5).data().toString(), QStringLiteral("8,0000"));
}

TEST_F(CascadePreviewDialogTest, ExportFollowsTheOrderSortedByAHeaderClick) {
  CascadePreviewDialog dialog(handMade());
  // The dialog is sized and shown so the header has real section positions to click.
  dialog.resize(900, 500);
  dialog.show();
  dialog.tabs()->setCurrentIndex(1);
  const auto codes = [&] {
    std::vector<std::string> result;
    for (const session::ExportRow& row : dialog.currentExportModel().rows) {
      // Column 0 of the export holds the code as a double, written with no decimals for
      // comparison.
      result.push_back(QString::number(std::get<double>(row.values[0]), 'f', 0).toStdString());
    }
    return result;
  };
  EXPECT_EQ(codes(), (std::vector<std::string>{"880001", "880002", "880003"}));

  QHeaderView* header = dialog.table(1)->horizontalHeader();
  // The click lands 5 pixels inside the section's left edge, halfway down the header.
  const int change = 6;  // Variação %
  const QPoint point(header->sectionViewportPosition(change) + 5, header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, point);
  // The first click sorts ascending: −60%, +10%, +30%.
  EXPECT_EQ(codes(), (std::vector<std::string>{"880002", "880001", "880003"}));
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, point);
  // A second click on the same header reverses the order: +30%, +10%, −60%.
  EXPECT_EQ(codes(), (std::vector<std::string>{"880003", "880001", "880002"}));
}

// The first line totals every table; a table the pass re-prices although it
// is cancelled, of another company or not following its base says so in its
// tab's title and its counts.
TEST_F(CascadePreviewDialogTest, TheFirstLineTotalsAndFlaggedTablesSaySo) {
  CascadePreview preview = handMade();
  DependentTablePreview& other = preview.tables.emplace_back();
  // The added table only includes items, so the totals stay at the three price changes of table
  // 801 plus its 2 inclusions.
  other.numeroTabela = "22";
  other.cancelled = true;
  other.otherCompany = true;
  other.inserts = 2;
  CascadePreviewDialog dialog(preview);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

  const auto* layout = dialog.layout();
  // The dialog layout's first item is the label with the totals.
  auto* first = qobject_cast<QLabel*>(layout->itemAt(0)->widget());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->text(), QString::fromUtf8("Em 2 tabelas filhas: 3 preços mudam, 2 itens incluídos, 0 itens excluídos. "
                                             "1 delas está cancelada, é de outra empresa ou não acompanha a base, e "
                                             "será reprecificada assim mesmo."));
  ASSERT_EQ(dialog.tabs()->count(), 3);
  EXPECT_EQ(dialog.tabs()->tabText(1), QString::fromUtf8("Tabela 801"));
  EXPECT_EQ(dialog.tabs()->tabText(2), QString::fromUtf8("Tabela 22 (cancelada, outra empresa)"));
  QTabBar* bar = dialog.tabs()->tabBar();
  // The tab is clicked rather than set, so its summary label is really shown when isVisible is
  // checked.
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
  const auto* summary = dialog.tabs()->currentWidget()->findChild<QLabel*>("lblResumo");
  EXPECT_TRUE(summary->isVisible());
  EXPECT_TRUE(summary->text().startsWith(QString::fromUtf8("Tabela cancelada, outra empresa: será reprecificada")))
      << summary->text().toStdString();
}

// One click writes every tab as its own sheet, product codes as numbers.
TEST_F(CascadePreviewDialogTest, ExportWritesEveryTabAsItsOwnSheet) {
  CascadePreview preview = handMade();
  // Only this code keeps its leading zero, so it is written as text while the others become number
  // cells.
  preview.tables.front().products[1].codigoProduto = "0880002";  // a leading zero stays text
  CascadePreviewDialog dialog(preview);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  xls_test::TemporaryDirectory folder;
  const auto path = folder / "previa.xls";
  // The next save-file dialog is answered with this path.
  ui.saveFileAnswers = {path.string()};
  QTest::mouseClick(dialog.btnExportar(), Qt::LeftButton);
  ASSERT_EQ(ui.texts().back(), "Exportação do grid concluída.");

  const auto book = xls_test::readBackWithXlrd(path);
  // The read-back needs xlrd, and the test is skipped when it is not available.
  if (!book.available) GTEST_SKIP() << book.unavailableReason;
  EXPECT_EQ(book.warnings, std::vector<std::string>{});
  ASSERT_EQ(book.sheets.size(), 2u);
  EXPECT_EQ(book.sheets[0].name, "Abaixo da Base");
  EXPECT_EQ(book.sheets[1].name, "Tabela 801");
  const xls_test::ReadBackSheet& below = book.sheets[0];
  EXPECT_EQ(below.cell(1, 0).type, xls_test::XlrdType::Number);
  EXPECT_EQ(below.cell(1, 0).number, 880002);
  const xls_test::ReadBackSheet& table = book.sheets[1];
  // The sheet has a caption row plus the three products. Cell (3, 5) is 880003's new price of 26.
  EXPECT_EQ(table.rows, 4);
  EXPECT_EQ(table.cell(1, 0).type, xls_test::XlrdType::Number);
  EXPECT_EQ(table.cell(1, 0).number, 880001);
  EXPECT_EQ(table.cell(2, 0).type, xls_test::XlrdType::Text);
  EXPECT_EQ(table.cell(2, 0).text, "0880002");
  EXPECT_EQ(table.cell(3, 5).number, 26);
}

// Clicks a cell of the view's row at viewRow: twice when doubled.
void clickRow(QTableView* view, int viewRow, bool doubled) {
  // The row is a view row, so after a sort it names whatever product is shown there.
  const QPoint point = view->visualRect(view->model()->index(viewRow, 0)).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
  // A single click selects the row first, and the double click then opens the explanation.
  if (doubled) QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, point);
}

TEST_F(CascadePreviewDialogTest, ExplainsTheSelectedProductsPriceFromTheTablesFormula) {
  CascadePreviewDialog dialog(handMade());
  dialog.show();
  // The button stays disabled until a table tab is current and a row is selected.
  EXPECT_FALSE(dialog.btnExplicar()->isEnabled());  // below-basis tab: no formula behind those prices
  dialog.tabs()->setCurrentIndex(1);
  EXPECT_FALSE(dialog.btnExplicar()->isEnabled());  // nothing selected yet

  clickRow(dialog.table(1), 0, false);
  ASSERT_TRUE(dialog.btnExplicar()->isEnabled());
  QTest::mouseClick(dialog.btnExplicar(), Qt::LeftButton);
  ASSERT_NE(dialog.explanationText(), nullptr);
  EXPECT_TRUE(dialog.explanationText()->isReadOnly());
  EXPECT_TRUE(dialog.explanationText()->isVisible());
  const std::string first = dialog.explanationText()->toPlainText().toStdString();
  for (const char* part : {"Tabela 801, produto 880001", "fórmula: ARRED(preco_base*(1+percentual_margem/100);2)",
                           "preco_base = 20", "percentual_margem = 10", "preço: 22\n",
                           "resultado na tabela: Atualização, novo preço 22,0000"}) {
    EXPECT_NE(first.find(part), std::string::npos) << part << " not in:\n" << first;
  }

  // Sorted by Variação % the first row is 880002; a double click explains that one.
  QHeaderView* header = dialog.table(1)->horizontalHeader();
  // One click on Variação % sorts ascending, so view row 0 becomes 880002 at −60%.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(6) + 5, header->height() / 2));
  clickRow(dialog.table(1), 0, true);
  const std::string second = dialog.explanationText()->toPlainText().toStdString();
  EXPECT_NE(second.find("produto 880002"), std::string::npos) << second;
  EXPECT_NE(second.find("preço: 8\n"), std::string::npos) << second;
  EXPECT_NE(second.find("novo preço 8,0000"), std::string::npos) << second;
}

TEST_F(CascadePreviewDialogTest, ExplainsAFormulaThatDoesNotParseAndABlankOne) {
  struct Case {
    const char* formula;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"preco_base*(2", "erro de sintaxe: "},
      {"", "fórmula em branco: o preço base é a fórmula de valor"},
  };
  for (const Case& given : cases) {
    SCOPED_TRACE(given.formula);
    CascadePreview preview = handMade();
    preview.tables.front().formula = given.formula;
    CascadePreviewDialog dialog(preview);
    dialog.show();
    dialog.tabs()->setCurrentIndex(1);
    // Unsorted, view row 2 is product 880003.
    clickRow(dialog.table(1), 2, true);
    ASSERT_NE(dialog.explanationText(), nullptr);
    const std::string text = dialog.explanationText()->toPlainText().toStdString();
    EXPECT_NE(text.find(given.says), std::string::npos) << text;
    EXPECT_NE(text.find("produto 880003"), std::string::npos) << text;
  }
}

// Nothing is cut: every tab's columns show whole ("Abaixo da Base" last),
// and the explanation of a long formula shows its lines whole.
TEST_F(CascadePreviewDialogTest, TablesAndExplanationLinesShowWhole) {
  CascadePreview preview = handMade();
  // The formula is long enough that its explanation lines would be cut or wrapped if the text were
  // sized for short ones.
  preview.tables.front().formula =
      "INT(preco_base * (100 + percentual_margem) * (100 + percentual_impostos) / 100 + 1/2) / 100";
  CascadePreviewDialog dialog(preview);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QTabBar* bar = dialog.tabs()->tabBar();
  for (int tab = 0; tab < dialog.tabs()->count(); ++tab) {
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    QTableView* view = dialog.table(tab);
    QApplication::processEvents();
    // A horizontal scroll bar with maximum 0 means the columns fit the view without scrolling.
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0) << "tab " << tab;
    QHeaderView* header = view->horizontalHeader();
    const int last = header->count() - 1;
    // The last section must end inside the viewport and be no narrower than its size hint.
    EXPECT_LE(header->sectionViewportPosition(last) + header->sectionSize(last), view->viewport()->width());
    EXPECT_GE(header->sectionSize(last), header->sectionSizeHint(last));
  }

  clickRow(dialog.table(1), 0, true);
  QPlainTextEdit* text = dialog.explanationText();
  ASSERT_NE(text, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(text->window()));
  QApplication::processEvents();
  // There is no horizontal scrolling, and the line-count check below rules out wrapping.
  EXPECT_EQ(text->horizontalScrollBar()->maximum(), 0);
  // No line wraps either: each line of the text is one line on the screen.
  QTextDocument* document = text->document();
  int shownLines = 0;
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    shownLines += block.layout()->lineCount();
  }
  // Each block has exactly one laid-out line only when no line of the explanation wraps.
  EXPECT_EQ(shownLines, document->blockCount());
}

}  // namespace
}  // namespace pricing
