// The write side of the pricing screen as a user meets it: load the
// worksheet, tick rows and apply a margin with the screen's buttons, click
// "Aplicar Preços" (a refusal shows its row; Alt+V previews), then search the
// history tab, tick the application in its grid and undo it (its question
// shows the products re-priced since). What each step committed is read from
// a second connection on the same database file.
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "dataaccess/format_settings.h"
#include "dataaccess/mem_table.h"
#include "dataaccess/query.h"
#include "forms/date_edit.h"
#include "forms/num_edit.h"
#include "pricing/cascade_preview_dialog.h"
#include "pricing/history_grid.h"
#include "pricing/history_grid_model.h"
#include "pricing/pass_progress_window.h"
#include "pricing/price_application.h"
#include "pricing/pricing_history.h"
#include "pricing/pricing_screen.h"
#include "pricing/worksheet_grid.h"
#include "pricing/worksheet_fields.h"
#include "pricing/worksheet_grid_bar.h"
#include "pricing/worksheet_grid_columns.h"
#include "pricing_screen_database.h"
#include "session/scripted_user_interface.h"

namespace pricing {
namespace {

using testing::committed;

class PricingScreenApplyTest : public ::testing::Test {
 protected:
  PricingScreenApplyTest() : screen(std::make_unique<TF_PrecificacaoProdutos>(database.connection())) {
    screen->setSearchDialog([](const std::string&) { return std::nullopt; });
  }
  ~PricingScreenApplyTest() override {
    database.raw("DELETE FROM zepra_ven__hist_precificacao_prod; DELETE FROM zepra_ven__historico_precificacao;"
                 "DELETE FROM zepra_ven__ajuste_preco_item; DELETE FROM zepra_ven__ajuste_preco;"
                 "UPDATE zepra_ven__item_preco SET preco = 7.5 WHERE sequencial_item_preco = 940001;"
                 "UPDATE zepra_ven__item_preco SET preco = 10 WHERE sequencial_item_preco = 940002;"
                 "UPDATE zepra_ven__item_preco SET preco = 4 WHERE sequencial_item_preco = 940003;"
                 "DELETE FROM zepra_ven__item_preco WHERE sequencial_tabela_preco = 930004;"
                 "UPDATE zepra_ven__parametros SET insere_produto_base = NULL WHERE codigo_empresa = 9;");
  }

  void showAndLoad() {
    screen->show();
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    screen->edtAlmoxarifado->setText("90");
    screen->edtAlmoxarifadoExit();
    screen->edtNumeroTabela->setText("900");
    screen->edtNumeroTabelaExit();
    // Margins over the reference price.
    screen->cbBaseCalculo->setCurrentIndex(0);
    QTest::mouseClick(screen->btnLocaliza, Qt::LeftButton);
    ASSERT_EQ(screen->MemPlanilha().recordCount(), 3);
  }
  // Every row ticked, a margin of 100 % applied and the adjusted prices recalculated.
  void tickAllWithMargin() {
    QTest::mouseClick(screen->pnlSelecaoRomaneios->b_SelecionarTodos(), Qt::LeftButton);
    screen->edtMargem->setFocus();
    screen->edtMargem->selectAll();
    QTest::keyClicks(screen->edtMargem, "100");
    QTest::mouseClick(screen->btnAplicarMargem, Qt::LeftButton);
    QTest::mouseClick(screen->btnRecalcularMargem, Qt::LeftButton);
  }
  void openHistoryTab() {
    QTabBar* tabs = screen->pcPrincipal->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    ASSERT_EQ(screen->pcPrincipal->currentWidget(), screen->tbsHistorico);
  }
  QTreeView* historyView() const { return screen->grdHistorico->viewHistorico(); }
  void clickTick(int row) {
    QTreeView* view = historyView();
    const QRect cell = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
  }
  std::string referencePrices() const {
    return committed("SELECT preco FROM zepra_ven__item_preco WHERE sequencial_tabela_preco = 930001 "
                     "AND sequencial_item_preco <= 940003 ORDER BY sequencial_item_preco");
  }

  testing::ScreenSession database;
  session::ScopedScriptedUserInterface ui;
  std::unique_ptr<TF_PrecificacaoProdutos> screen;
};

TEST_F(PricingScreenApplyTest, ApplyThenUndoFromTheHistoryTab) {
  showAndLoad();
  tickAllWithMargin();
  ui.yesNoAnswers = {true};
  QTest::mouseClick(screen->btnAplicarPrecos, Qt::LeftButton);

  ASSERT_EQ(ui.texts().back(), kTextoAtualizacaoConcluida);
  EXPECT_EQ(ui.texts().front().rfind("Confirma a atualização do Preço Ajustado", 0), 0u);
  EXPECT_EQ(referencePrices(), "15; 20; 8");
  EXPECT_EQ(committed("SELECT count(*), max(atualizou_tabela_filha) FROM zepra_ven__historico_precificacao"), "1, 1");
  EXPECT_EQ(committed("SELECT tipo_base FROM zepra_ven__hist_precificacao_prod GROUP BY tipo_base"),
            "Preço Tabela Referencia");
  // The table that follows 900 priced its new products at their new base price.
  EXPECT_EQ(committed("SELECT count(*) FROM zepra_ven__ajuste_preco WHERE id_tabela_preco = 930004"), "1");
  EXPECT_FALSE(screen->Alteracao());

  openHistoryTab();
  EXPECT_FALSE(screen->pnlSelecaoRomaneios->b_SelecionarTodos()->isVisible());
  EXPECT_TRUE(screen->pnlSelecaoRomaneios->b_Expandir()->isVisible());
  QTest::mouseClick(screen->btnLocaliza, Qt::LeftButton);
  ASSERT_EQ(historyView()->model()->rowCount(), 1);
  QTest::mouseClick(screen->pnlSelecaoRomaneios->b_Expandir(), Qt::LeftButton);
  EXPECT_TRUE(historyView()->isExpanded(historyView()->model()->index(0, 0)));
  // Caption row and the six products ticked on the worksheet (three listed ones).
  EXPECT_EQ(historyView()->model()->rowCount(historyView()->model()->index(0, 0)), 4);

  QTest::mouseClick(screen->btnDesfazerAtualizacao, Qt::LeftButton);
  EXPECT_EQ(ui.texts().back(), kTextoNenhumSelecionado);
  clickTick(0);
  EXPECT_EQ(screen->ContaHistoricoSelecionado(), 1);
  const std::string undoneId = committed("SELECT id_historico_precificacao FROM zepra_ven__historico_precificacao");
  QLabel* status = screen->pnlSelecaoRomaneios->lblStatus();
  EXPECT_FALSE(status->isVisible());
  // The undo's pass shows its progress too (600 ms a step on the test's clock).
  PassProgressWindow* progress = screen->passProgressWindow();
  std::int64_t now = 0;
  std::string undoProgress;
  progress->setClock([&] {
    if (progress->isVisible()) undoProgress = progress->lblTabela()->text().toStdString();
    return now += 600;
  });
  ui.yesNoAnswers = {true};
  QTest::mouseClick(screen->btnDesfazerAtualizacao, Qt::LeftButton);
  EXPECT_EQ(undoProgress.rfind("Tabela 903", 0), 0u) << undoProgress;
  EXPECT_FALSE(progress->isVisible());

  // No box after the question: the word is the bottom bar's status line.
  EXPECT_EQ(ui.texts().back(), kTextoConfirmaDesfazer);
  EXPECT_TRUE(status->isVisible());
  EXPECT_EQ(status->text().toStdString(), "Atualização " + undoneId + " desfeita");
  EXPECT_EQ(referencePrices(), "7.5; 10; 4");
  EXPECT_EQ(committed("SELECT count(*) FROM zepra_ven__historico_precificacao"), "0");
  EXPECT_EQ(historyView()->model()->rowCount(), 0) << "searched again";
  // The following table was priced again from the restored prices.
  EXPECT_EQ(committed("SELECT count(*) FROM zepra_ven__ajuste_preco WHERE id_tabela_preco = 930004"), "2");
  // The next search, or the other tab, takes the word away.
  QTest::mouseClick(screen->btnLocaliza, Qt::LeftButton);
  EXPECT_FALSE(status->isVisible());
}

// A pass that runs longer than a second shows a window with the dependent
// table being priced, its products done of those listed and the tables to
// come; it has no cancel button and neither Escape nor closing it stops the
// pass. The test's clock gives each step 600 ms and looks at the window
// while the pass runs.
TEST_F(PricingScreenApplyTest, ALongPassShowsItsProgressAndCannotBeStopped) {
  showAndLoad();
  tickAllWithMargin();
  PassProgressWindow* window = screen->passProgressWindow();
  std::int64_t now = 0;
  std::vector<std::string> seen;
  int closedByTheUser = 0;
  window->setClock([&] {
    now += 600;
    if (window->isVisible()) {
      seen.push_back(window->lblTabela()->text().toStdString() + " | " + window->barProdutos()->format().toStdString() +
                     " | " + window->lblSeguintes()->text().toStdString());
      QTest::keyClick(window, Qt::Key_Escape);
      window->close();
      if (!window->isVisible()) ++closedByTheUser;
    }
    return now;
  });
  bool shownWithTheClosingMessage = true;
  ui.onMessage = [&](const std::string& text) {
    if (text == kTextoAtualizacaoConcluida) shownWithTheClosingMessage = window->isVisible();
  };
  ui.yesNoAnswers = {true};
  QTest::mouseClick(screen->btnAplicarPrecos, Qt::LeftButton);
  ASSERT_EQ(ui.texts().back(), kTextoAtualizacaoConcluida);
  EXPECT_FALSE(shownWithTheClosingMessage) << "the window goes with the pass, before the closing message";

  const std::string table =
      "Tabela 903 - " + committed("SELECT descricao FROM zepra_ven__tabela_preco WHERE sequencial_tabela_preco = 930004");
  ASSERT_EQ(committed("SELECT count(*) FROM zepra_ven__tabela_preco WHERE sequencial_tabela_base = 930001"), "1");
  const int listed = std::stoi(committed("SELECT count(*) FROM zepra_ven__ajuste_preco_item"));
  ASSERT_GE(listed, 2);
  // Shown once the list was read, once per product after that.
  EXPECT_EQ(closedByTheUser, 0);
  ASSERT_EQ(seen.size(), static_cast<std::size_t>(listed));
  for (int done = 0; done < listed; ++done) {
    EXPECT_EQ(seen[static_cast<std::size_t>(done)], table + " (1 de 1) | Produtos: " + std::to_string(done) + " de " +
                                                         std::to_string(listed) + " | Última tabela");
  }
  EXPECT_TRUE(window->findChildren<QPushButton*>().empty()) << "no cancel button";
  EXPECT_FALSE(window->isVisible()) << "gone with the pass";
}

// A product re-priced since the application: the question keeps its text and
// the history grid shows that product's row, its application opened.
TEST_F(PricingScreenApplyTest, TheUndoQuestionShowsTheFirstProductRepricedSince) {
  showAndLoad();
  tickAllWithMargin();
  ui.yesNoAnswers = {true};
  QTest::mouseClick(screen->btnAplicarPrecos, Qt::LeftButton);
  ASSERT_EQ(ui.texts().back(), kTextoAtualizacaoConcluida);
  openHistoryTab();
  QTest::mouseClick(screen->btnLocaliza, Qt::LeftButton);
  QAbstractItemModel* model = historyView()->model();
  ASSERT_EQ(model->rowCount(), 1);
  const QModelIndex application = model->index(0, 0);
  ASSERT_EQ(model->rowCount(application), 4);  // the caption and three products
  const double second = model->index(2, 0, application).data(HistoryGridModel::ProductItemRole).toDouble();
  const double third = model->index(3, 0, application).data(HistoryGridModel::ProductItemRole).toDouble();
  database.raw("UPDATE zepra_ven__item_preco SET preco = preco + 1 WHERE sequencial_item_preco IN (" +
               std::to_string(static_cast<long long>(second)) + ", " + std::to_string(static_cast<long long>(third)) +
               ")");
  historyView()->setFocus();
  clickTick(0);
  ui.shown.clear();
  ui.yesNoAnswers = {false};
  QTest::mouseClick(screen->btnDesfazerAtualizacao, Qt::LeftButton);

  EXPECT_EQ(ui.texts(), std::vector<std::string>{undoConfirmationText(2)});
  EXPECT_TRUE(historyView()->isExpanded(application));
  const QModelIndex current = historyView()->currentIndex();
  EXPECT_EQ(current.parent(), application);
  EXPECT_EQ(current.row(), 2);
  EXPECT_TRUE(historyView()->hasFocus());
  EXPECT_EQ(committed("SELECT count(*) FROM zepra_ven__historico_precificacao"), "1") << "declined: nothing undone";
}

TEST_F(PricingScreenApplyTest, RefusalsComeFromTheButtonWithoutWriting) {
  showAndLoad();
  QTest::mouseClick(screen->btnAplicarPrecos, Qt::LeftButton);
  EXPECT_EQ(ui.texts(), std::vector<std::string>{kTextoNaoHaSelecionados});
  tickAllWithMargin();
  ui.yesNoAnswers = {false};
  QTest::mouseClick(screen->btnAplicarPrecos, Qt::LeftButton);
  EXPECT_EQ(committed("SELECT count(*) FROM zepra_ven__historico_precificacao"), "0");
  EXPECT_EQ(referencePrices(), "7.5; 10; 4");
}

// The refusal keeps its message and then shows the analyst the first row it
// concerns, in the view's order, its group opened again.
TEST_F(PricingScreenApplyTest, AZeroAdjustedPriceRefusesAndShowsTheFirstSuchRow) {
  showAndLoad();
  tickAllWithMargin();
  WorksheetGrid& grid = *screen->grdPlanilha;
  const std::vector<int> order = grid.filteredRecords();
  for (const int record : {order[2], order[1]}) {
    grid.setCurrentCell(record, columnIndexByField(fields::AJUSTADO));
    QTest::keyClick(grid.view(grid.paneOfColumn(columnIndexByField(fields::AJUSTADO))), Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "0");
    QTest::keyClick(editor, Qt::Key_Return);
  }
  grid.setCurrentCell(order[0], columnIndexByField(fields::CODIGO_PRODUTO));
  QTest::mouseClick(screen->pnlSelecaoRomaneios->b_Retrair(), Qt::LeftButton);
  ui.shown.clear();

  QTest::mouseClick(screen->btnAplicarPrecos, Qt::LeftButton);
  EXPECT_EQ(ui.texts(), std::vector<std::string>{kTextoAjustadoMaiorQueZero});
  EXPECT_EQ(committed("SELECT count(*) FROM zepra_ven__historico_precificacao"), "0");
  EXPECT_EQ(grid.currentRecord(), order[1]);
  EXPECT_EQ(grid.currentColumn(), columnIndexByField(fields::AJUSTADO));
  EXPECT_EQ(screen->MemPlanilha().recNo(), order[1] + 1);
  const QModelIndex shown = grid.selectionModel().currentIndex();
  for (QModelIndex group = shown.parent(); group.isValid(); group = group.parent()) {
    EXPECT_TRUE(grid.isExpanded(group)) << group.data().toString().toStdString();
  }
  QTreeView* prices = grid.view(grid.paneOfColumn(columnIndexByField(fields::AJUSTADO)));
  EXPECT_TRUE(prices->viewport()->rect().intersects(prices->visualRect(shown)));
  EXPECT_TRUE(prices->hasFocus());
}

TEST_F(PricingScreenApplyTest, AltVOpensThePreview) {
  showAndLoad();
  tickAllWithMargin();
  EXPECT_TRUE(screen->btnPreVisualizar->toolTip().contains(QStringLiteral("Alt+V")));
  QTest::keyClick(screen->grdPlanilha->view(WorksheetGrid::Pane::Left), Qt::Key_V, Qt::AltModifier);
  // A mnemonic clicks the button after a short delay.
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen->previewDialog() != nullptr; }, 2000));
  EXPECT_TRUE(screen->previewDialog()->isVisible());
}

TEST_F(PricingScreenApplyTest, HistorySearchNeedsBothDatesInOrder) {
  screen->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
  openHistoryTab();
  EXPECT_EQ(screen->Data->text(), "15/03/2024");
  screen->DataFinal->setFocus();
  screen->DataFinal->selectAll();
  QTest::keyClick(screen->DataFinal, Qt::Key_Delete);
  QTest::mouseClick(screen->btnLocaliza, Qt::LeftButton);
  EXPECT_EQ(ui.texts().back(), kTextoDatasNulas);
  EXPECT_TRUE(screen->Data->hasFocus());

  screen->DataFinal->setFocus();
  screen->DataFinal->setCursorPosition(0);
  QTest::keyClicks(screen->DataFinal, "14032024");
  QTest::mouseClick(screen->btnLocaliza, Qt::LeftButton);
  EXPECT_EQ(ui.texts().back(), kTextoDataInicialMaior);
  EXPECT_FALSE(screen->history().Q_Historico().active());
}


// A period date that is no date is refused with the data-access layer's own
// message, in the language of the module's locale.
TEST_F(PricingScreenApplyTest, AnImpossibleHistoryDateIsRefusedInTheLocalesLanguage) {
  screen->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
  openHistoryTab();
  struct Case {
    dataaccess::MessageLanguage language;
    const char* message;
  };
  const Case cases[] = {
      {dataaccess::MessageLanguage::Portuguese, "'31/02/2026' não é uma data válida"},
      {dataaccess::MessageLanguage::English, "'31/02/2026' is not a valid date"},
  };
  for (const Case& testCase : cases) {
    dataaccess::FormatSettings settings = dataaccess::formatSettings();
    settings.messageLanguage = testCase.language;
    const dataaccess::ScopedFormatSettings scoped(settings);
    screen->Data->setFocus();
    screen->Data->setCursorPosition(0);
    QTest::keyClicks(screen->Data, "31022026");
    QTest::mouseClick(screen->btnLocaliza, Qt::LeftButton);
    EXPECT_EQ(ui.texts().back(), testCase.message);
    EXPECT_TRUE(screen->Data->hasFocus());
    EXPECT_FALSE(screen->history().Q_Historico().active());
  }
}

// Preview first: the dialog shows table 903's products as the apply will
// write them, sorts by a header click and exports; nothing is written until
// "Aplicar Preços" is clicked.
TEST_F(PricingScreenApplyTest, PreviewShowsWhatTheApplyThenWritesAndWritesNothing) {
  database.raw("UPDATE zepra_ven__parametros SET insere_produto_base = 1 WHERE codigo_empresa = 9");
  showAndLoad();
  tickAllWithMargin();
  QTest::mouseClick(screen->btnPreVisualizar, Qt::LeftButton);

  CascadePreviewDialog* dialog = screen->previewDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(referencePrices(), "7.5; 10; 4");
  EXPECT_EQ(committed("SELECT count(*) FROM zepra_ven__ajuste_preco"), "0");
  ASSERT_EQ(dialog->tabs()->count(), 1);
  EXPECT_EQ(dialog->tabs()->tabText(0), "Tabela 903");

  QTableView* view = dialog->table(0);
  const QAbstractItemModel* model = view->model();
  const int newPrice = 5;
  ASSERT_EQ(model->headerData(newPrice, Qt::Horizontal).toString(), QString::fromUtf8("Novo Preço"));
  const auto priceAt = [&](int row) { return model->index(row, newPrice).data(Qt::UserRole).toDouble(); };
  QHeaderView* header = view->horizontalHeader();
  const QPoint headerPoint(header->sectionViewportPosition(newPrice) + 5, header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, headerPoint);
  const double lowest = priceAt(0);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, headerPoint);
  EXPECT_GT(priceAt(0), lowest);
  std::vector<double> previewed;
  for (int row = 0; row < model->rowCount(); ++row) previewed.push_back(priceAt(row));
  std::sort(previewed.begin(), previewed.end());

  const std::string file = (std::filesystem::temp_directory_path() /
                            ("preview_" + std::to_string(::getpid()) + ".xls")).string();
  ui.saveFileAnswers = {file};
  QTest::mouseClick(dialog->btnExportar(), Qt::LeftButton);
  EXPECT_EQ(ui.texts().back(), "Exportação do grid concluída.");
  EXPECT_GT(std::filesystem::file_size(file), 0u);
  std::filesystem::remove(file);
  QTest::mouseClick(dialog->findChild<QPushButton*>("btnFechar"), Qt::LeftButton);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(committed("SELECT count(*) FROM zepra_ven__ajuste_preco"), "0");

  ui.yesNoAnswers = {true};
  QTest::mouseClick(screen->btnAplicarPrecos, Qt::LeftButton);
  ASSERT_EQ(ui.texts().back(), kTextoAtualizacaoConcluida);
  std::string expected;
  for (double price : previewed) expected += (expected.empty() ? "" : "; ") + QString::number(price).toStdString();
  EXPECT_EQ(committed("SELECT preco FROM zepra_ven__item_preco WHERE sequencial_tabela_preco = 930004 ORDER BY preco"),
            expected);
}

}  // namespace
}  // namespace pricing

int main(int argc, char** argv) { return pricing::testing::runWidgetTests(argc, argv); }
