// The buttons under the worksheet: pictures with their hints as tooltips,
// selection buttons only on the worksheet tab, expanding the history list
// while the history tab is shown, and the export of the worksheet grid from
// either tab, errors shown and not thrown.
#include "pricing/worksheet_grid_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTemporaryDir>
#include <QToolButton>
#include <filesystem>

#include "dataaccess/data_set.h"
#include "pricing/worksheet_fields.h"
#include "pricing/worksheet_grid.h"
#include "pricing/worksheet_grid_filter.h"
#include "pricing/worksheet_grid_grouping.h"
#include "pricing/worksheet_grid_icons.h"
#include "session/scripted_user_interface.h"
#include "support/test_application.h"
#include "support/worksheet_rows.h"

namespace pricing {
namespace {

// Each test gets three rows with SELECIONA 0, 1 and unset (the unset row counts as unticked, hence
// "1 de 3" at the start), a grid over them and a bar over the grid. Requests to expand the history
// are only recorded in historyExpansions.
class WorksheetButtonBarTest : public ::testing::Test {
 protected:
  // The order is forced: the application comes first so that widgets can be made, then the
  // worksheet, then the grid that takes it by reference, then the bar that takes the grid.
  void SetUp() override {
    testing::testApplication();
    worksheet = testing::makeWorksheet({{{fields::SELECIONA, 0.0}}, {{fields::SELECIONA, 1.0}}, {}});
    grid = std::make_unique<WorksheetGrid>(*worksheet);
    bar = std::make_unique<WorksheetButtonBar>(*grid);
    bar->setHistoryExpander([this](bool expand) { historyExpansions.push_back(expand); });
    // Groups start open, so that a collapse later in a test has something to close.
    grid->expandAll();
  }

  // Members are destroyed in reverse order, so the bar goes before the grid and the grid before
  // the worksheet it refers to.
  std::unique_ptr<dataaccess::MemTable> worksheet;
  std::unique_ptr<WorksheetGrid> grid;
  std::unique_ptr<WorksheetButtonBar> bar;
  std::vector<bool> historyExpansions;
  // Scripted dialogs: queued save-file answers and a record of the messages shown, read by the
  // export test.
  session::ScopedScriptedUserInterface ui;
};

// isVisibleTo(bar) checks visibility relative to the bar, so the tests work without showing any
// window. Off the worksheet tab only the three selection buttons go away, and switching back
// restores them.
TEST_F(WorksheetButtonBarTest, SelectionButtonsShowOnlyOnTheWorksheetTab) {
  bar->setWorksheetTabActive(false);
  for (QToolButton* button : {bar->b_SelecionarTodos(), bar->b_DesmarcarTodos(), bar->b_InverterSelecao()}) {
    EXPECT_FALSE(button->isVisibleTo(bar.get())) << button->objectName().toStdString();
  }
  for (QToolButton* button : {bar->b_Expandir(), bar->b_Retrair(), bar->btnExportaExcel()}) {
    EXPECT_TRUE(button->isVisibleTo(bar.get())) << button->objectName().toStdString();
  }
  bar->setWorksheetTabActive(true);
  EXPECT_TRUE(bar->b_InverterSelecao()->isVisibleTo(bar.get()));
  EXPECT_EQ(bar->b_InverterSelecao()->toolTip(), QString::fromUtf8("Inverter Seleção"));
}

// Pictures, not letters ("X" read as close): each button shows an icon only,
// its hint as tooltip, and the drawn pictures (used where the desktop has no
// icon theme) are six different ones.
TEST_F(WorksheetButtonBarTest, ButtonsShowPicturesWithTheirHintsAsTooltips) {
  struct Case {
    QToolButton* button;
    const char* hint;
  };
  for (const Case& example : {Case{bar->b_SelecionarTodos(), "Selecionar Todos"},
                              Case{bar->b_DesmarcarTodos(), "Desmarcar Todos"},
                              Case{bar->b_InverterSelecao(), "Inverter Seleção"},
                              Case{bar->b_Expandir(), "Expandir Ítens"}, Case{bar->b_Retrair(), "Retrair Ítens"},
                              Case{bar->btnExportaExcel(), "Exportar para Excel"}}) {
    EXPECT_FALSE(example.button->icon().isNull()) << example.hint;
    EXPECT_EQ(example.button->toolButtonStyle(), Qt::ToolButtonIconOnly) << example.hint;
    EXPECT_EQ(example.button->toolTip(), QString::fromUtf8(example.hint));
  }
  std::vector<QImage> drawn;
  for (const BarIcon kind : {BarIcon::SelectAll, BarIcon::SelectNone, BarIcon::InvertSelection, BarIcon::Expand,
                             BarIcon::Collapse, BarIcon::ExportToExcel}) {
    // Each picture is rendered at 24x24 so that the pixels can be compared.
    const QImage image = drawnBarIcon(kind).pixmap(24, 24).toImage();
    EXPECT_FALSE(image.isNull());
    // Each new picture is compared with every earlier one, which makes 15 pairs for six pictures,
    // so any two that are alike fail.
    for (const QImage& other : drawn) EXPECT_NE(image, other) << "picture " << drawn.size();
    drawn.push_back(image);
  }
}

// After "select all" every row is 1. "Deselect all" followed by "invert" must give all 1 again,
// which shows that invert flips each row rather than setting a value.
TEST_F(WorksheetButtonBarTest, SelectionButtonsWalkTheGrid) {
  bar->b_SelecionarTodos()->click();
  EXPECT_EQ(testing::column(*worksheet, fields::SELECIONA), (std::vector<double>{1, 1, 1}));
  bar->b_DesmarcarTodos()->click();
  bar->b_InverterSelecao()->click();
  EXPECT_EQ(testing::column(*worksheet, fields::SELECIONA), (std::vector<double>{1, 1, 1}));
}

// Ticks through the buttons and through the table (as the grid's tick box
// posts them), and a filter, all keep "N de M selecionados" current.
TEST_F(WorksheetButtonBarTest, CountsTheTickedAmongTheFilteredRows) {
  // Reads the label again at each call, so every check sees the count after the last change.
  const auto shown = [&] { return bar->lblSelecionados()->text().toStdString(); };
  EXPECT_EQ(shown(), "1 de 3 selecionados");
  QTest::mouseClick(bar->b_SelecionarTodos(), Qt::LeftButton);
  EXPECT_EQ(shown(), "3 de 3 selecionados");

  // Record numbers start at 1 (the header test subtracts 1), so this unticks the first row through
  // the dataset, as the grid's tick box posts it. The count drops from 3 to 2.
  worksheet->setRecNo(1);
  worksheet->edit();
  worksheet->fieldByName(fields::SELECIONA).setAsFloat(0);
  worksheet->post();
  EXPECT_EQ(shown(), "2 de 3 selecionados");

  // Only rows that show "1" pass the filter: the 2 ticked ones. Inverting unticks both, so the
  // filter then hides them and the count reads 0 of 0. Clearing the filter brings back 0 of 3.
  grid->setColumnFilter(fields::SELECIONA, ColumnFilter::values({"1"}));
  EXPECT_EQ(shown(), "2 de 2 selecionados");
  QTest::mouseClick(bar->b_InverterSelecao(), Qt::LeftButton);
  EXPECT_EQ(shown(), "0 de 0 selecionados");
  grid->clearFilter();
  EXPECT_EQ(shown(), "0 de 3 selecionados");

  bar->setWorksheetTabActive(false);
  EXPECT_FALSE(bar->lblSelecionados()->isVisibleTo(bar.get()));
}

// Off the worksheet tab, Expandir goes only to the history expander (one request, true) and leaves
// the collapsed group closed. Back on the worksheet tab, it opens the grid's groups.
TEST_F(WorksheetButtonBarTest, ExpandingFollowsTheActiveTab) {
  const QModelIndex firstGroup = grid->groupModel().index(0, 0);
  bar->b_Retrair()->click();
  EXPECT_FALSE(grid->isExpanded(firstGroup));
  bar->setWorksheetTabActive(false);
  bar->b_Expandir()->click();
  EXPECT_FALSE(grid->isExpanded(firstGroup));
  EXPECT_EQ(historyExpansions, std::vector<bool>{true});
  bar->setWorksheetTabActive(true);
  bar->b_Expandir()->click();
  EXPECT_TRUE(grid->isExpanded(firstGroup));
}

// Even with the history tab active, the export writes the worksheet grid and reports completion. A
// ".Null" extension ends in an error message with the error icon, not an exception.
TEST_F(WorksheetButtonBarTest, ExportsTheWorksheetFromEitherTabAndShowsErrors) {
  QTemporaryDir folder;
  const std::string file = folder.filePath(QStringLiteral("planilha.xls")).toStdString();
  bar->setWorksheetTabActive(false);
  // The answer is queued before the click because the scripted save dialog takes its path from
  // this list.
  ui.saveFileAnswers.push_back(file);
  bar->btnExportaExcel()->click();
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(ui.texts().back(), "Exportação do grid concluída.");

  ui.saveFileAnswers.push_back(folder.filePath(QStringLiteral("planilha.Null")).toStdString());
  bar->btnExportaExcel()->click();
  ASSERT_FALSE(ui.shown.empty());
  EXPECT_EQ(ui.shown.back().text, "Extensão de arquivo não suportada!");
  EXPECT_EQ(ui.shown.back().icon, session::MessageIcon::Error);
}

}  // namespace
}  // namespace pricing
