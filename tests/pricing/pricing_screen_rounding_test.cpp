// "Arredondar" on the worksheet tab as an analyst uses it, offscreen against
// the development database: the rows ticked with "Selecionar Todos", the
// button clicked, the rule picked in the dialog by keys, the closing count,
// and the rule remembered in the user's configuration folder for the next
// time (a temporary folder here, through XDG_CONFIG_HOME).
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "dataaccess/format_settings.h"
#include "dataaccess/mem_table.h"
#include "forms/num_edit.h"
#include "pricing/price_ending_dialog.h"
#include "pricing/pricing_screen.h"
#include "pricing/user_preferences.h"
#include "pricing/worksheet_fields.h"
#include "pricing/worksheet_grid.h"
#include "pricing/worksheet_grid_bar.h"
#include "pricing/worksheet_rounding.h"
#include "pricing_screen_database.h"
#include "session/scripted_user_interface.h"

namespace pricing {
namespace {

class RoundingOnTheScreen : public ::testing::Test {
 protected:
  RoundingOnTheScreen() {
    // configFolder is declared before database and screen, so its path is ready when the variable
    // is set.
    qputenv("XDG_CONFIG_HOME", configFolder.path().toUtf8());
    screen = std::make_unique<TF_PrecificacaoProdutos>(database.connection());
  }
  ~RoundingOnTheScreen() override {
    // The screen goes first, while the variable still points at the temporary folder.
    screen.reset();
    qunsetenv("XDG_CONFIG_HOME");
  }

  void SetUp() override {
    screen->show();
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    typeInto(screen->edtAlmoxarifado, "90");
    typeInto(screen->edtNumeroTabela, "900");
    QTest::mouseClick(screen->btnLocaliza, Qt::LeftButton);
    ASSERT_TRUE(ui.texts().empty()) << ui.texts().front();
    ASSERT_EQ(screen->grdPlanilha->filteredRecords().size(), 3u);
  }

  void typeInto(QWidget* field, const char* text) {
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
  }

  PriceEndingDialog* openDialog() {
    QTest::mouseClick(screen->btnArredondar, Qt::LeftButton);
    // Null when the click opened no dialog, as happens with no ticked row.
    return screen->findChild<PriceEndingDialog*>();
  }

  // AJUSTADO and MARGEM_AJUSTADA of a product by its code.
  double value(const char* codigo, std::string_view field) const {
    dataaccess::MemTable& planilha = screen->MemPlanilha();
    const int code = planilha.fieldByName(fields::CODIGO_PRODUTO).index();
    for (int record = 0; record < planilha.recordCount(); ++record) {
      if (planilha.textAt(record, code) == codigo) {
        const dataaccess::Value stored = planilha.valueAt(record, planilha.fieldByName(field).index());
        // A field that holds no double reads as 0.
        return std::holds_alternative<double>(stored) ? std::get<double>(stored) : 0;
      }
    }
    // A missing product fails the test yet still returns, so the check goes on with 0.
    ADD_FAILURE() << "no product " << codigo;
    return 0;
  }

  // Comma decimals, so prices read and display as 7,50.
  const dataaccess::ScopedFormatSettings brazil{{',', '.', "dd/mm/yyyy", ':'}};
  QTemporaryDir configFolder;
  testing::ScreenSession database{"9"};
  session::ScopedScriptedUserInterface ui;
  std::unique_ptr<TF_PrecificacaoProdutos> screen;
};

TEST_F(RoundingOnTheScreen, RoundsTheTickedRowsPostsThemAndRemembersTheRule) {
  QTest::mouseClick(screen->pnlSelecaoRomaneios->b_SelecionarTodos(), Qt::LeftButton);
  // Queijo: 7,50 over its last entry of 6,00; vinho and suco have no basis and 0.
  ASSERT_EQ(value("990001", fields::AJUSTADO), 7.5);

  PriceEndingDialog* dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  // Escape cancels: no price changes and no message appears.
  QTest::keyClick(dialog, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(value("990001", fields::AJUSTADO), 7.5);
  EXPECT_TRUE(ui.texts().empty());

  dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  // The defaults when no rule has been saved.
  EXPECT_EQ(dialog->cbRegra()->currentText(), QString::fromUtf8("Final ,90"));
  EXPECT_EQ(dialog->cbDirecao()->currentText(), QString::fromUtf8("mais próximo"));
  dialog->cbDirecao()->setFocus();
  // One step down from "mais próximo" is "para baixo", as the reopened dialog confirms later.
  QTest::keyClick(dialog->cbDirecao(), Qt::Key_Down);
  QTest::mouseClick(dialog->btnArredondar(), Qt::LeftButton);
  QApplication::processEvents();

  // 7,50 rounded down to an ending of ,90 gives 6,90; over the 6,00 basis that is 6.90 / 6.00 =
  // 1.15, a 15 % margin.
  EXPECT_EQ(value("990001", fields::AJUSTADO), 6.9);
  EXPECT_EQ(value("990001", fields::MARGEM_AJUSTADA), 15);
  // Rounding would leave vinho and suco at zero, so both are left at 0 and counted as unchanged.
  EXPECT_EQ(value("990002", fields::AJUSTADO), 0);
  EXPECT_EQ(value("990003", fields::AJUSTADO), 0);
  EXPECT_TRUE(screen->Alteracao());
  ASSERT_EQ(ui.texts().size(), 1u);
  EXPECT_EQ(ui.texts().front(),
            "Arredondamento (final ,90 para baixo) concluído: 1 preço alterado, 2 deixados como estavam "
            "(ficariam zerados ou abaixo da base de cálculo).");

  // A fresh reader of the same store shows the rule was written to disk under the temporary
  // folder.
  const UserPreferences preferences("DEMO");
  EXPECT_TRUE(preferences.filePath().starts_with(configFolder.path().toStdString()));
  // Saved as kind, cents and direction separated by colons.
  EXPECT_EQ(preferences.value("arredondamento"), "final:0.90:baixo");

  // A new screen, as the next day: the dialog opens on that rule.
  screen = std::make_unique<TF_PrecificacaoProdutos>(database.connection());
  // Cleared because SetUp asserts that no message has been shown.
  ui.shown.clear();
  SetUp();
  QTest::mouseClick(screen->pnlSelecaoRomaneios->b_SelecionarTodos(), Qt::LeftButton);
  dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->cbDirecao()->currentText(), QString::fromUtf8("para baixo"));
  // The whole rule, not only the combo text, is restored from the saved value.
  EXPECT_EQ(dialog->rule(), (PriceEndingRule{PriceEndingKind::Ending, 0.90, RoundingDirection::Down}));
}

TEST_F(RoundingOnTheScreen, TypedCentsAndAStepAreTheRulesTheDialogHandsBack) {
  QTest::mouseClick(screen->pnlSelecaoRomaneios->b_SelecionarTodos(), Qt::LeftButton);
  PriceEndingDialog* dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  // The cents field stays disabled for the default fixed ending.
  EXPECT_FALSE(dialog->edtCentavos()->isEnabled());
  dialog->cbRegra()->setFocus();
  QTest::keyClick(dialog->cbRegra(), Qt::Key_Down);
  // Two steps down reach the rule with typed cents, which enables the field.
  QTest::keyClick(dialog->cbRegra(), Qt::Key_Down);
  ASSERT_TRUE(dialog->edtCentavos()->isEnabled());
  dialog->edtCentavos()->setFocus();
  QTest::keyClick(dialog->edtCentavos(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(dialog->edtCentavos(), "49");
  // The typed "49" becomes an ending of 0.49, keeping the default "nearest" direction.
  EXPECT_EQ(dialog->rule(), (PriceEndingRule{PriceEndingKind::Ending, 0.49, RoundingDirection::Nearest}));

  dialog->cbRegra()->setFocus();
  QTest::keyClick(dialog->cbRegra(), Qt::Key_Down);
  // One more step gives rounding to a step of 0.05.
  EXPECT_EQ(dialog->rule(), (PriceEndingRule{PriceEndingKind::Step, 0.05, RoundingDirection::Nearest}));
  QTest::mouseClick(dialog->btnArredondar(), Qt::LeftButton);
  QApplication::processEvents();
  // 7,50 is already a multiple of 0.05, so it stays.
  EXPECT_EQ(value("990001", fields::AJUSTADO), 7.5);  // already on the step
  // A step rule is saved as "passo" with its size and direction.
  EXPECT_EQ(UserPreferences("DEMO").value("arredondamento"), "passo:0.05:proximo");
}

TEST_F(RoundingOnTheScreen, WithNoTickedRowWarnsWithoutOpeningTheDialog) {
  // With nothing ticked the click warns and no dialog is created.
  EXPECT_EQ(openDialog(), nullptr);
  EXPECT_EQ(ui.texts(), std::vector<std::string>{kTextoArredondarSemSelecao});
  // Alt+N is the button's key (a mnemonic clicks after a short delay).
  QTest::keyClick(screen->grdPlanilha->view(WorksheetGrid::Pane::Left), Qt::Key_N, Qt::AltModifier);
  // Pressing Alt+N again shows the same warning a second time.
  EXPECT_TRUE(QTest::qWaitFor([&] { return ui.texts().size() == 2; }, 2000));
}

TEST_F(RoundingOnTheScreen, ARuleThatCannotBeRememberedIsSaidAfterTheRounding) {
  // The configuration folder is a file: nothing can be written under it.
  const std::filesystem::path blocked = configFolder.filePath("bloqueado").toStdString();
  { std::ofstream(blocked) << "x"; }
  // Changed after the screen was built, yet the failure message names this path, so the folder is
  // read when the rule is saved.
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(blocked.string()));
  QTest::mouseClick(screen->pnlSelecaoRomaneios->b_SelecionarTodos(), Qt::LeftButton);
  PriceEndingDialog* dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  QTest::mouseClick(dialog->btnArredondar(), Qt::LeftButton);
  QApplication::processEvents();
  // The default ",90 nearest" rule: 7,50 is 0,40 from 7,90 and 0,60 from 6,90, so it becomes 7,90.
  EXPECT_EQ(value("990001", fields::AJUSTADO), 7.9);
  // The rounding summary comes first and the failure to save second; the rounding itself still
  // goes through.
  ASSERT_EQ(ui.texts().size(), 2u);
  EXPECT_EQ(ui.texts()[1], "Não foi possível guardar as preferências do usuário em " + blocked.string() +
                               "/precificacao/preferencias.ini.");
}

}  // namespace
}  // namespace pricing

int main(int argc, char** argv) { return pricing::testing::runWidgetTests(argc, argv); }
