// "Atualizar também as tabelas derivadas das filhas" as a user meets it: the
// box beside "Aplicar Preços" clicked, then the apply, the undo and the apply
// again with the box cleared, each read from a second connection; and the
// choice found again by the next screen the same database user opens. The
// fixture's table 903 follows 900 (no formula: the base price is its price);
// a table 910 based on 903 doubles it. The user's configuration folder is a
// folder of the test's own.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "dataaccess/mem_table.h"
#include "forms/num_edit.h"
#include "pricing/cascade_preview_dialog.h"
#include "pricing/history_grid.h"
#include "pricing/price_application.h"
#include "pricing/pricing_history.h"
#include "pricing/pricing_screen.h"
#include "pricing/worksheet_grid_bar.h"
#include "pricing_screen_database.h"
#include "session/scripted_user_interface.h"

namespace pricing {
namespace {

using testing::committed;

std::string prices(int table) {
  return committed("SELECT preco FROM zepra_ven__item_preco WHERE sequencial_tabela_preco = " + std::to_string(table) +
                   " ORDER BY sequencial_produto");
}

class PricingScreenCascadeTest : public ::testing::Test {
 protected:
  PricingScreenCascadeTest() {
    std::ostringstream name;
    name << "precificacao-config-" << ::getpid() << "-" << ::testing::UnitTest::GetInstance()->random_seed();
    m_config = std::filesystem::temp_directory_path() / name.str();
    std::filesystem::create_directories(m_config);
    ::setenv("XDG_CONFIG_HOME", m_config.c_str(), 1);
    openScreen();
  }
  ~PricingScreenCascadeTest() override {
    screen.reset();
    ::unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(m_config);
  }

  void openScreen() {
    screen.reset();
    screen = std::make_unique<TF_PrecificacaoProdutos>(database.connection());
    screen->setSearchDialog([](const std::string&) { return std::nullopt; });
  }
  void showAndLoad() {
    screen->show();
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    screen->edtAlmoxarifado->setText("90");
    screen->edtAlmoxarifadoExit();
    screen->edtNumeroTabela->setText("900");
    screen->edtNumeroTabelaExit();
    screen->cbBaseCalculo->setCurrentIndex(0);
    QTest::mouseClick(screen->btnLocaliza, Qt::LeftButton);
    ASSERT_EQ(screen->MemPlanilha().recordCount(), 3);
  }
  void tickAllWithMargin(const char* margin) {
    QTest::mouseClick(screen->pnlSelecaoRomaneios->b_SelecionarTodos(), Qt::LeftButton);
    screen->edtMargem->setFocus();
    screen->edtMargem->selectAll();
    QTest::keyClicks(screen->edtMargem, margin);
    QTest::mouseClick(screen->btnAplicarMargem, Qt::LeftButton);
    QTest::mouseClick(screen->btnRecalcularMargem, Qt::LeftButton);
  }
  void applyAnsweringYes() {
    ui.yesNoAnswers = {true};
    QTest::mouseClick(screen->btnAplicarPrecos, Qt::LeftButton);
    ASSERT_EQ(ui.texts().back(), kTextoAtualizacaoConcluida);
  }
  void undoTheOnlyApplication() {
    QTabBar* tabs = screen->pcPrincipal->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QTest::mouseClick(screen->btnLocaliza, Qt::LeftButton);
    QTreeView* view = screen->grdHistorico->viewHistorico();
    ASSERT_EQ(view->model()->rowCount(), 1);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
    ui.yesNoAnswers = {true};
    QTest::mouseClick(screen->btnDesfazerAtualizacao, Qt::LeftButton);
    ASSERT_EQ(view->model()->rowCount(), 0) << ui.texts().back();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
  }
  QCheckBox* box() const { return screen->findChild<QCheckBox*>("chkAtualizaDerivadas"); }

  testing::ScreenSession database;
  session::ScopedScriptedUserInterface ui;
  std::filesystem::path m_config;
  std::unique_ptr<TF_PrecificacaoProdutos> screen;
};

TEST_F(PricingScreenCascadeTest, TheBoxTakesTheApplyAndTheUndoDownEveryLevel) {
  database.raw(
      "INSERT INTO zepra_ven__tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa, "
      "id_tipo_tabela, tipo_preco, cancelado, formula_valida, sequencial_tabela_base, atualiza_conforme_tabela_base, "
      "formula) VALUES (930010, 910, 'TABELA NETA', 9, 1, 'VE', 0, 'S', 930004, 1, 'preco_base*2');"
      "UPDATE zepra_ven__parametros SET insere_produto_base = 1 WHERE codigo_empresa = 9;");
  showAndLoad();
  ASSERT_NE(box(), nullptr);
  EXPECT_FALSE(box()->isChecked());
  tickAllWithMargin("100");
  QTest::mouseClick(screen->btnPreVisualizar, Qt::LeftButton);
  ASSERT_NE(screen->previewDialog(), nullptr);
  EXPECT_EQ(screen->previewDialog()->tabs()->count(), 1) << "unticked, the preview stops at 903";
  screen->previewDialog()->close();
  QTest::mouseClick(box(), Qt::LeftButton);
  ASSERT_TRUE(box()->isChecked());
  // The preview follows the box, each table under its level.
  QTest::mouseClick(screen->btnPreVisualizar, Qt::LeftButton);
  ASSERT_NE(screen->previewDialog(), nullptr);
  QTabWidget* tabs = screen->previewDialog()->tabs();
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(0), QString::fromUtf8("Nível 1: Tabela 903"));
  EXPECT_EQ(tabs->tabText(1), QString::fromUtf8("Nível 2: Tabela 910"));
  screen->previewDialog()->close();
  applyAnsweringYes();

  // 903 takes 900's new prices, 910 doubles them as 903 stands after its pass.
  EXPECT_EQ(prices(930004), "15; 20; 8; 1; 1; 1");
  EXPECT_EQ(prices(930010), "30; 40; 16; 2; 2; 2");
  EXPECT_EQ(committed("SELECT atualizou_tabela_filha FROM zepra_ven__historico_precificacao"), "1");

  // The undo goes down too: 910 follows 903's prices from the restored ones.
  undoTheOnlyApplication();
  EXPECT_EQ(prices(930001).substr(0, 9), "7.5; 10; ");
  EXPECT_EQ(prices(930004), "7.5; 10; 4; 1; 1; 1");
  EXPECT_EQ(prices(930010), "15; 20; 8; 2; 2; 2");

  // Cleared, the box leaves 910 as it is.
  QTest::mouseClick(box(), Qt::LeftButton);
  ASSERT_FALSE(box()->isChecked());
  applyAnsweringYes();
  EXPECT_EQ(prices(930004), "15; 20; 8; 1; 1; 1");
  EXPECT_EQ(prices(930010), "15; 20; 8; 2; 2; 2");
}

TEST_F(PricingScreenCascadeTest, TheNextScreenOfTheSameUserFindsTheBoxAsItWasLeft) {
  EXPECT_FALSE(box()->isChecked());
  screen->show();
  QTest::mouseClick(box(), Qt::LeftButton);
  openScreen();
  EXPECT_TRUE(box()->isChecked());
  screen->show();
  QTest::mouseClick(box(), Qt::LeftButton);
  openScreen();
  EXPECT_FALSE(box()->isChecked());

  // Another database user sharing the login keeps a choice of their own.
  std::ofstream(m_config / "precificacao" / "preferencias.ini", std::ios::app) << "[OUTRO]\ncascata=todos-os-niveis\n";
  openScreen();
  EXPECT_FALSE(box()->isChecked());
}

}  // namespace
}  // namespace pricing
int main(int argc, char** argv) { return pricing::testing::runWidgetTests(argc, argv); }
