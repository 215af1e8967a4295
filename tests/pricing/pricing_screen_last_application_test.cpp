// The band "Última Atualização" on the pricing screen as an analyst meets it,
// offscreen with real clicks: hidden after a load, shown from the band
// header's right-click menu with each row's latest application, filtered
// through the funnel of "Var. Base %" to the products whose cost moved by more
// than 5 %, and written to the export only while it shows.
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

#include "dataaccess/format_settings.h"
#include "dataaccess/mem_table.h"
#include "forms/num_edit.h"
#include "pricing/last_application.h"
#include "pricing/pricing_screen.h"
#include "pricing/worksheet_fields.h"
#include "pricing/worksheet_grid.h"
#include "pricing/worksheet_grid_columns.h"
#include "pricing/worksheet_grid_export.h"
#include "pricing/worksheet_grid_filter_panel.h"
#include "pricing/worksheet_grid_grouping.h"
#include "pricing/worksheet_grid_header.h"
#include "pricing/worksheet_grid_model.h"
#include "pricing_screen_database.h"
#include "session/scripted_user_interface.h"

namespace pricing {
namespace {

using Pane = WorksheetGrid::Pane;

constexpr int kBand = 5;

class LastApplicationBandTest : public ::testing::Test {
 protected:
  LastApplicationBandTest() : screen(std::make_unique<TF_PrecificacaoProdutos>(database.connection())) {}

  void SetUp() override {
    // Today's reference prices: queijo 7.50, vinho 10, suco 4 (no history).
    // Queijo's basis moved 7.1429 % since its latest application, vinho's
    // 4.1667 %; an older application and one of the child table say otherwise.
    const std::string day = std::to_string(testing::kToday - 10);
    database.raw("DELETE FROM zepra_ven__hist_precificacao_prod WHERE hist_precificacao_prod >= 990000");
    database.raw("DELETE FROM zepra_ven__historico_precificacao WHERE id_historico_precificacao >= 9900");
    database.raw("INSERT INTO zepra_ven__historico_precificacao VALUES (9901, 930001, 'DEMO', " + day +
                 " - 5, 0), (9902, 930001, 'DEMO', " + day + ".5, 0), (9903, 930004, 'DEMO', " + day + ".75, 0)");
    database.raw(
        "INSERT INTO zepra_ven__hist_precificacao_prod VALUES "
        "(990001, 9901, 940001, 6, 'Preço Tabela Referencia', 1, 0, 1, 1),"
        "(990002, 9902, 940001, 7, 'Preço Tabela Referencia', 7, 5, 7.35, 7.5),"
        "(990003, 9902, 940002, 9, 'Preço Tabela Referencia', 9.6, 5, 10.08, 10),"
        "(990004, 9903, 940003, 3, 'Preço Tabela Referencia', 1, 0, 1, 1)");
    screen->show();
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    typeInto(screen->edtAlmoxarifado, "90");
    typeInto(screen->edtNumeroTabela, "900");
    QTest::mouseClick(screen->btnLocaliza, Qt::LeftButton);
    ASSERT_TRUE(ui.texts().empty()) << ui.texts().front();
    ASSERT_EQ(grid().filteredRecords().size(), 3u);
  }

  void typeInto(QWidget* field, const char* text) {
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
  }

  WorksheetGrid& grid() const { return *screen->grdPlanilha; }
  QTreeView* middle() const { return grid().view(Pane::Middle); }
  int section(std::string_view field) const { return WorksheetGroupModel::toGroupColumn(columnIndexByField(field)); }

  // The band menu of the middle band header, opened by a right click.
  QMenu* openBandMenu() {
    WorksheetBandHeader* bands = nullptr;
    QPoint point;
    for (auto* candidate : grid().findChildren<WorksheetBandHeader*>()) {
      for (const int band : {1, 2, 3}) {
        if (bands == nullptr && candidate->bandRect(band).isValid()) {
          bands = candidate;
          point = candidate->bandRect(band).center();
        }
      }
    }
    if (bands == nullptr) return nullptr;
    QTest::mouseClick(bands, Qt::RightButton, {}, point);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) {
      // The offscreen platform sends no context-menu event for a right click.
      QContextMenuEvent event(QContextMenuEvent::Mouse, point, bands->mapToGlobal(point));
      QApplication::sendEvent(bands, &event);
      menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    return menu;
  }

  void toggleBand(const QString& caption) {
    QMenu* menu = openBandMenu();
    ASSERT_NE(menu, nullptr);
    QAction* action = nullptr;
    for (QAction* candidate : menu->actions()) {
      if (candidate->text() == caption) action = candidate;
    }
    ASSERT_NE(action, nullptr) << caption.toStdString();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
  }

  // The display text of a product's cell, as the grid shows it.
  QString cell(double codigoProduto, std::string_view field) const {
    for (const int record : grid().filteredRecords()) {
      const QModelIndex index = grid().tableModel().index(record, columnIndexByField(fields::CODIGO_PRODUTO));
      if (index.data(Qt::EditRole).toDouble() == codigoProduto) {
        return grid().tableModel().index(record, columnIndexByField(field)).data().toString();
      }
    }
    return QStringLiteral("(no row)");
  }

  std::vector<std::string> exportedBands() const {
    std::vector<std::string> bands;
    for (const session::ExportBand& band : WorksheetGridExport(grid()).exportModel().bands) bands.push_back(band.caption);
    return bands;
  }

  dataaccess::ScopedFormatSettings brazilian{{',', '.', "dd/mm/yyyy"}};
  testing::ScreenSession database{"9"};
  session::ScopedScriptedUserInterface ui;
  std::unique_ptr<TF_PrecificacaoProdutos> screen;
};

TEST_F(LastApplicationBandTest, TheBandIsHiddenAfterALoadAndShowsTheLatestApplicationOnceShown) {
  EXPECT_FALSE(grid().isBandVisible(kBand));
  EXPECT_TRUE(middle()->header()->isSectionHidden(section(fields::VARIACAO_BASE)));
  EXPECT_EQ(exportedBands(), (std::vector<std::string>{"Produto", "Estoque", "Compras", "Vendas", "Preços"}));
  // Hidden, the band costs the load nothing: it is read when it shows.
  EXPECT_EQ(cell(990001, fields::VARIACAO_BASE), QString());

  toggleBand(QStringLiteral("Última Atualização"));
  EXPECT_TRUE(grid().isBandVisible(kBand));
  for (std::string_view field : {fields::DATA_ULTIMA_ATUALIZACAO, fields::BASE_ULTIMA_ATUALIZACAO,
                                 fields::TIPO_BASE_ULTIMA_ATUALIZACAO, fields::AJUSTADO_ULTIMA_ATUALIZACAO,
                                 fields::VARIACAO_BASE}) {
    EXPECT_FALSE(middle()->header()->isSectionHidden(section(field))) << field;
    EXPECT_GE(middle()->header()->sectionSize(section(field)), 70) << field;
  }
  EXPECT_TRUE(cell(990001, fields::DATA_ULTIMA_ATUALIZACAO).startsWith(QStringLiteral("05/03/2024 12:00")))
      << cell(990001, fields::DATA_ULTIMA_ATUALIZACAO).toStdString();
  EXPECT_EQ(cell(990001, fields::BASE_ULTIMA_ATUALIZACAO), QStringLiteral("7,0000"));
  EXPECT_EQ(cell(990001, fields::TIPO_BASE_ULTIMA_ATUALIZACAO), QStringLiteral("Preço Tabela Referencia"));
  // Shown fitted to what it holds: the basis type reads whole.
  EXPECT_GE(middle()->header()->sectionSize(section(fields::TIPO_BASE_ULTIMA_ATUALIZACAO)),
            middle()->fontMetrics().horizontalAdvance(QStringLiteral("Preço Tabela Referencia")));
  EXPECT_EQ(cell(990001, fields::AJUSTADO_ULTIMA_ATUALIZACAO), QStringLiteral("7,5000"));
  EXPECT_EQ(cell(990001, fields::VARIACAO_BASE), QStringLiteral("7,1429"));
  EXPECT_EQ(cell(990002, fields::VARIACAO_BASE), QStringLiteral("4,1667"));
  EXPECT_EQ(cell(990003, fields::VARIACAO_BASE), QString()) << "only the child table's application names suco";
  EXPECT_EQ(exportedBands(),
            (std::vector<std::string>{"Produto", "Estoque", "Compras", "Vendas", "Preços", "Última Atualização"}));

  // Hidden again, the band leaves the export once more.
  toggleBand(QStringLiteral("Última Atualização"));
  EXPECT_TRUE(middle()->header()->isSectionHidden(section(fields::VARIACAO_BASE)));
  EXPECT_EQ(exportedBands().size(), 5u);
}

TEST_F(LastApplicationBandTest, FilteringVarBaseAboveFiveListsTheProductsWhoseCostMoved) {
  toggleBand(QStringLiteral("Última Atualização"));
  auto* header = static_cast<WorksheetHeaderView*>(middle()->header());
  middle()->scrollTo(grid().groupModel().index(0, section(fields::VARIACAO_BASE)));
  QApplication::processEvents();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    header->filterButtonRect(section(fields::VARIACAO_BASE)).center());
  ASSERT_NE(grid().filterPopup(), nullptr);
  auto* list = grid().filterPopup()->findChild<QListWidget*>("filterValues");
  ASSERT_EQ(list->item(1)->text(), QStringLiteral("(Personalizar...)"));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
  auto* dialog = grid().findChild<QDialog*>("filterCondition");
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  auto* operators = dialog->findChild<QComboBox*>("filterOperator");
  operators->setFocus();
  for (int step = 0; step < 4; ++step) QTest::keyClick(operators, Qt::Key_Down);
  ASSERT_EQ(operators->currentText(), QStringLiteral("maior que"));
  QTest::keyClicks(dialog->findChild<QLineEdit*>("filterOperand"), "5");
  QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);

  ASSERT_EQ(grid().filteredRecords().size(), 1u);
  EXPECT_EQ(cell(990001, fields::VARIACAO_BASE), QStringLiteral("7,1429"));
  EXPECT_EQ(grid().filterPanel().text(), QStringLiteral("[Var. Base %] > 5"));
}

// A failing band read (the history table gone) shows the database's message,
// and the worksheet it followed is a finished load: whole, and the adjusted
// price typed before it, which the user agreed to discard, no longer counts.
TEST_F(LastApplicationBandTest, AFailingBandReadShowsItsErrorAndKeepsTheWorksheet) {
  toggleBand(QStringLiteral("Última Atualização"));
  ASSERT_EQ(cell(990001, fields::VARIACAO_BASE), QStringLiteral("7,1429"));
  const int adjusted = columnIndexByField(fields::AJUSTADO);
  grid().setCurrentCell(grid().filteredRecords().front(), adjusted);
  QTest::keyClick(grid().view(grid().paneOfColumn(adjusted)), Qt::Key_F2);
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(QApplication::focusWidget(), "9");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_TRUE(screen->Alteracao());
  ui.yesNoAnswers.push_back(true);
  database.raw("ALTER TABLE zepra_ven__hist_precificacao_prod RENAME TO hist_fora");
  QTest::mouseClick(screen->btnLocaliza, Qt::LeftButton);
  database.raw("ALTER TABLE hist_fora RENAME TO zepra_ven__hist_precificacao_prod");
  ASSERT_EQ(ui.texts().size(), 2u);
  EXPECT_NE(ui.texts().back().find("ORA-00942"), std::string::npos) << ui.texts().back();
  EXPECT_EQ(grid().filteredRecords().size(), 3u);
  EXPECT_FALSE(screen->Alteracao());
  EXPECT_EQ(cell(990001, fields::VARIACAO_BASE), QString());
}

// Shown while its read fails, the band stays empty with the database's
// message; shown again, it reads.
TEST_F(LastApplicationBandTest, ShowingTheBandReadsItAndAFailureIsTriedAgainOnTheNextShow) {
  database.raw("ALTER TABLE zepra_ven__hist_precificacao_prod RENAME TO hist_fora");
  toggleBand(QStringLiteral("Última Atualização"));
  database.raw("ALTER TABLE hist_fora RENAME TO zepra_ven__hist_precificacao_prod");
  ASSERT_EQ(ui.texts().size(), 1u);
  EXPECT_NE(ui.texts().front().find("ORA-00942"), std::string::npos) << ui.texts().front();
  EXPECT_EQ(cell(990001, fields::VARIACAO_BASE), QString());

  toggleBand(QStringLiteral("Última Atualização"));
  toggleBand(QStringLiteral("Última Atualização"));
  EXPECT_EQ(ui.texts().size(), 1u);
  EXPECT_EQ(cell(990001, fields::VARIACAO_BASE), QStringLiteral("7,1429"));
}

// A load while the band is hidden leaves it to be read again when it shows.
TEST_F(LastApplicationBandTest, AfterAReloadWithTheBandHiddenShowingItReadsTheNewRows) {
  toggleBand(QStringLiteral("Última Atualização"));
  toggleBand(QStringLiteral("Última Atualização"));
  QTest::mouseClick(screen->btnLocaliza, Qt::LeftButton);
  ASSERT_TRUE(ui.texts().empty()) << ui.texts().front();
  toggleBand(QStringLiteral("Última Atualização"));
  EXPECT_EQ(cell(990001, fields::VARIACAO_BASE), QStringLiteral("7,1429"));
}

// The band hidden at start does not count as a showing band: hiding two of
// the other three leaves the last one showing, and no sooner.
TEST_F(LastApplicationBandTest, TheLastShowingBandStaysWhateverTheBandHiddenAtStart) {
  const auto enabled = [this](const QString& caption) {
    QMenu* menu = openBandMenu();
    bool result = false;
    for (QAction* action : menu == nullptr ? QList<QAction*>() : menu->actions()) {
      if (action->text() == caption) result = action->isEnabled();
    }
    if (menu != nullptr) menu->close();
    return result;
  };
  toggleBand(QStringLiteral("Estoque"));
  EXPECT_FALSE(grid().isBandVisible(1));
  EXPECT_TRUE(enabled(QStringLiteral("Compras")));
  toggleBand(QStringLiteral("Compras"));
  EXPECT_FALSE(grid().isBandVisible(2));
  EXPECT_FALSE(enabled(QStringLiteral("Vendas")));
  EXPECT_TRUE(enabled(QStringLiteral("Última Atualização")));
}

}  // namespace
}  // namespace pricing

int main(int argc, char** argv) { return pricing::testing::runWidgetTests(argc, argv); }
