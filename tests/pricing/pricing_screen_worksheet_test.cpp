// The loaded worksheet tab as a pricing analyst works it, offscreen against
// the development database: keys and focus in the grid, editing "Marg. %" and
// "Ajustado" in both number conventions, the margin of the parameters bar,
// the column filters behind the header's funnel, leaving with unapplied adjustments
// and a warehouse of another company. Everything goes through real key
// presses and mouse clicks on the screen.
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

#include <cmath>

#include "dataaccess/format_settings.h"
#include "dataaccess/mem_table.h"
#include "forms/num_edit.h"
#include "forms/qt_user_interface.h"
#include "pricing/margin_edit.h"
#include "pricing/pricing_screen.h"
#include "pricing/screen_leaving.h"
#include "pricing/worksheet_fields.h"
#include "pricing/worksheet_grid.h"
#include "pricing/worksheet_grid_columns.h"
#include "pricing/worksheet_grid_filter_panel.h"
#include "pricing/worksheet_grid_grouping.h"
#include "pricing/worksheet_grid_header.h"
#include "pricing/worksheet_grid_model.h"
#include "pricing_screen_database.h"
#include "session/scripted_user_interface.h"

namespace pricing {
namespace {

using Pane = WorksheetGrid::Pane;

// Decimal separator, grouping separator, date format and time separator. kBrazil leaves the
// message language at its default, which the refusal tests expect to be Portuguese; kUnitedStates
// switches messages to English.
const dataaccess::FormatSettings kBrazil{',', '.', "dd/mm/yyyy", ':'};
const dataaccess::FormatSettings kUnitedStates{'.', ',', "mm/dd/yyyy", ':', dataaccess::MessageLanguage::English};

// Fixture with an already shown and active screen for company 9. The screen is built in the
// initializer list after database and ui, because it is declared after them.
class WorksheetTabTest : public ::testing::Test {
 protected:
  WorksheetTabTest() : screen(std::make_unique<TF_PrecificacaoProdutos>(database.connection())) {}

  // A fatal failure in SetUp skips the test body, so no test runs on a window that never became
  // active.
  void SetUp() override {
    screen->show();
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
  }

  // Warehouse 90 and table 900 typed and left with Tab, then "&Localiza".
  void load() {
    // Unlike a direct call to the exit handlers, typeInto leaves each field with Tab, so the
    // loading runs as it does for a user. Three rows in the view are a precondition for every test
    // that loads.
    typeInto(screen->edtAlmoxarifado, "90");
    typeInto(screen->edtNumeroTabela, "900");
    screen->btnLocaliza->click();
    // front() is streamed only on failure, when the list has at least one text.
    ASSERT_TRUE(ui.texts().empty()) << ui.texts().front();
    ASSERT_EQ(grid().filteredRecords().size(), 3u);
  }

  // Ctrl+A selects the current text so the typed keys replace it. The closing Tab moves the focus
  // on and runs the field's exit handler.
  void typeInto(QWidget* field, const char* text) {
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
  }

  WorksheetGrid& grid() const { return *screen->grdPlanilha; }
  // Maps a position in the grid's filtered view order to the record's index in storage. operator[]
  // does no bounds check, so position must be below the number of visible rows.
  int recordInViewOrder(int position) const { return grid().filteredRecords()[static_cast<std::size_t>(position)]; }

  // Reads straight from the memory table, not from the grid's text. Any value not held as a
  // double, such as an empty cell, reads as 0.
  double value(int record, std::string_view field) const {
    dataaccess::MemTable& planilha = screen->MemPlanilha();
    const dataaccess::Value stored = planilha.valueAt(record, planilha.fieldByName(field).index());
    return std::holds_alternative<double>(stored) ? std::get<double>(stored) : 0;
  }

  // Opens the editor of a cell with F2 and types over its text.
  QWidget* typeInCell(int record, std::string_view field, const char* text) {
    // The grid is split into panes, so F2 must go to the view that shows the column. After F2 the
    // open editor is the application's focus widget; nullptr is returned when no editor took the
    // focus.
    grid().setCurrentCell(record, columnIndexByField(field));
    QTest::keyClick(grid().view(grid().paneOfColumn(columnIndexByField(field))), Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    if (editor == nullptr) return nullptr;
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    return editor;
  }

  // Editors are children of the grid, so the check is true both on a cell and inside an open
  // editor.
  bool focusInGrid() const {
    QWidget* focused = QApplication::focusWidget();
    return focused != nullptr && grid().isAncestorOf(focused);
  }

  testing::ScreenSession database{"9"};
  session::ScopedScriptedUserInterface ui;
  std::unique_ptr<TF_PrecificacaoProdutos> screen;
};

struct EndingKeyCase {
  const char* label;
  Qt::Key key;
};

// Runs once with Enter and once with Tab.
class EndingAMarginEdit : public WorksheetTabTest, public ::testing::WithParamInterface<EndingKeyCase> {};

// The same margin gives the same prices whichever key ends the edit.
TEST_P(EndingAMarginEdit, MovesToTheNextCellAndTheAdjustedPriceFollows) {
  dataaccess::ScopedFormatSettings brazil(kBrazil);
  load();
  const int record = recordInViewOrder(0);
  // The margin is applied to the last-entry price, so the test needs a positive one. For example,
  // base 10 with margin 25 gives 10 × 1.25 = 12.5.
  const double base = value(record, fields::ULTIMA_ENTRADA);
  ASSERT_GT(base, 0);
  QWidget* editor = typeInCell(record, fields::MARGEM, "25");
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, GetParam().key);

  // Ending the edit moves the current cell to the calculated price and keeps the focus in the
  // grid. The adjusted price copies the calculated one, so their margin matches the typed 25
  // within 1e-4.
  EXPECT_EQ(grid().currentColumn(), columnIndexByField(fields::CALCULADO));
  EXPECT_TRUE(focusInGrid());
  EXPECT_EQ(value(record, fields::MARGEM), 25);
  EXPECT_NEAR(value(record, fields::CALCULADO), base * 1.25, 1e-9);
  EXPECT_EQ(value(record, fields::AJUSTADO), value(record, fields::CALCULADO));
  EXPECT_NEAR(value(record, fields::MARGEM_AJUSTADA), 25, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Keys, EndingAMarginEdit,
                         ::testing::Values(EndingKeyCase{"Enter", Qt::Key_Return}, EndingKeyCase{"Tab", Qt::Key_Tab}),
                         [](const ::testing::TestParamInfo<EndingKeyCase>& info) { return std::string(info.param.label); });

// A laptop's screen is 1366 pixels wide: the screen, its parameters bar with
// every action included, must be able to shrink to it, and every button must
// show whole at that width.
TEST_F(WorksheetTabTest, TheScreenWithAllItsActionsFitsALaptopScreen) {
  // The window is resized to 1366 × 768, and processEvents lets the layout settle before the
  // buttons are measured.
  constexpr int kLaptopWidth = 1366;
  EXPECT_LE(screen->minimumSizeHint().width(), kLaptopWidth);
  screen->resize(kLaptopWidth, 768);
  QCoreApplication::processEvents();
  for (QPushButton* button : screen->tbsPlanilha->findChildren<QPushButton*>()) {
    if (!button->isVisible()) continue;
    // The button's right edge is mapped into screen coordinates, so a button pushed past 1366
    // pixels fails with its text.
    const QPoint right = button->mapTo(screen.get(), QPoint(button->width(), 0));
    EXPECT_LE(right.x(), kLaptopWidth) << button->text().toStdString();
    // The search buttons ("...") are narrow by design.
    if (button->text() != QStringLiteral("...")) {
      EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    }
  }
}

// Enter on the adjusted price moves to the adjusted margin in the same record. A second Enter,
// past the row's last cell, wraps to the next record's selection column, and the focus never
// leaves the grid.
TEST_F(WorksheetTabTest, EnterMovesCellByCellAndOnToTheNextRowWithoutLeavingTheGrid) {
  load();
  const int first = recordInViewOrder(0);
  const int second = recordInViewOrder(1);
  grid().setCurrentCell(first, columnIndexByField(fields::AJUSTADO));
  QTest::keyClick(grid().view(grid().paneOfColumn(columnIndexByField(fields::AJUSTADO))), Qt::Key_Return);
  EXPECT_EQ(grid().currentColumn(), columnIndexByField(fields::MARGEM_AJUSTADA));
  EXPECT_EQ(grid().currentRecord(), first);
  EXPECT_TRUE(focusInGrid());

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(grid().currentRecord(), second) << "past the last cell of a row comes the next row";
  EXPECT_EQ(grid().currentColumn(), columnIndexByField(fields::SELECIONA));
  ASSERT_TRUE(focusInGrid());

  // Space now ticks the focused row only, not every row through a button.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  for (int position = 0; position < 3; ++position) {
    const int record = recordInViewOrder(position);
    // Only the second record, the one focused when Space was pressed, may be ticked.
    EXPECT_EQ(value(record, fields::SELECIONA), record == second ? 1 : 0) << "record " << record;
  }
}

TEST_F(WorksheetTabTest, TypingIntoAReadOnlyCellDoesNothing) {
  load();
  const int first = recordInViewOrder(0);
  const int last = recordInViewOrder(2);
  // The products' descriptions start with different letters: typing the last
  // one's would jump there.
  grid().setCurrentCell(last, columnIndexByField(fields::DESCRICAO_PRODUTO));
  // The last product's description as the grid shows it, read through the current index.
  const QString lastDescription = grid().selectionModel().currentIndex().data().toString();
  grid().setCurrentCell(first, columnIndexByField(fields::DESCRICAO_PRODUTO));
  // Item views normally jump to a row whose text starts with the typed characters. The first two
  // letters of the last description, lowercased, must leave the current cell where it was.
  QTest::keyClicks(grid().view(Pane::Left), lastDescription.left(2).toLower());
  EXPECT_EQ(grid().currentRecord(), first);
  EXPECT_EQ(grid().currentColumn(), columnIndexByField(fields::DESCRICAO_PRODUTO));
}

struct AdjustedPriceCase {
  const char* label;
  dataaccess::FormatSettings settings;
  const char* typed;
  // NaN is tested with std::isnan, since NaN never compares equal to anything.
  double stored;  // NaN: refused with the conversion error, the price unchanged
};

class TypingAnAdjustedPrice : public WorksheetTabTest, public ::testing::WithParamInterface<AdjustedPriceCase> {};

TEST_P(TypingAnAdjustedPrice, IsReadInTheUsersConventionOrRefused) {
  const AdjustedPriceCase& testCase = GetParam();
  dataaccess::ScopedFormatSettings settings(testCase.settings);
  load();
  const int record = recordInViewOrder(0);
  const double before = value(record, fields::AJUSTADO);
  QWidget* editor = typeInCell(record, fields::AJUSTADO, testCase.typed);
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_Return);
  // In the refused case the price is unchanged and the message is in the convention's language.
  // The editor stays open with the typed text. The correction is then built with the convention's
  // own separator, for example "90,5" for Brazil, and is committed with Tab. The count of one text
  // shows that the correction raises no second message.
  if (std::isnan(testCase.stored)) {
    EXPECT_EQ(value(record, fields::AJUSTADO), before);
    const bool portuguese = testCase.settings.messageLanguage == dataaccess::MessageLanguage::Portuguese;
    EXPECT_EQ(ui.texts(), std::vector<std::string>{"'" + std::string(testCase.typed) +
                                                   (portuguese ? "' não é um valor de ponto flutuante válido"
                                                               : "' is not a valid floating point value")});
    // The text stays in the open editor to be corrected, not thrown away.
    auto* line = qobject_cast<QLineEdit*>(editor);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), line);
    EXPECT_EQ(line->text().toStdString(), testCase.typed);
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(line, QString::fromStdString(std::string("90") + testCase.settings.decimalSeparator + "5"));
    QTest::keyClick(line, Qt::Key_Tab);
    EXPECT_EQ(value(record, fields::AJUSTADO), 90.5);
    EXPECT_EQ(ui.texts().size(), 1u);
  } else {
    EXPECT_EQ(value(record, fields::AJUSTADO), testCase.stored);
    EXPECT_TRUE(ui.texts().empty());
  }
}

// With the real error box, which takes the focus from the editor while it
// waits for OK: the refused text is still in the open editor afterwards.
TEST_F(WorksheetTabTest, ARefusedPriceStaysInItsEditorUnderTheRealErrorBox) {
  dataaccess::ScopedFormatSettings settings(kBrazil);
  load();
  const int record = recordInViewOrder(0);
  const double before = value(record, fields::AJUSTADO);
  // QPointer becomes null if the editor is deleted, which is how the checks below tell whether it
  // was closed.
  QPointer<QWidget> editor = typeInCell(record, fields::AJUSTADO, "90.5");
  ASSERT_NE(editor, nullptr);
  forms::QtUserInterface services;
  session::setUserInterface(&services);
  QStringList shown;
  QTimer answer;
  answer.setInterval(20);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    shown << box->text();
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  });
  answer.start();
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  answer.stop();
  // The scripted interface is restored before any assertion, so a failing ASSERT cannot leave the
  // local QtUserInterface installed after it is destroyed.
  session::setUserInterface(&ui);

  EXPECT_EQ(shown, QStringList{QString::fromUtf8("'90.5' não é um valor de ponto flutuante válido")});
  ASSERT_FALSE(editor.isNull()) << "the editor was closed";
  // A second check after handling pending events catches an editor closed later than the click.
  QApplication::processEvents();
  ASSERT_FALSE(editor.isNull()) << "the editor was closed";
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(qobject_cast<QLineEdit*>(editor.data())->text(), QStringLiteral("90.5"));
  EXPECT_EQ(value(record, fields::AJUSTADO), before);
}

// Five cases. Brazilian comma and grouped input are read. "90.50" in Brazil is refused because the
// full stop is the grouping separator there, and the mirror case is refused in the United States.
INSTANTIATE_TEST_SUITE_P(
    Conventions, TypingAnAdjustedPrice,
    ::testing::Values(AdjustedPriceCase{"BrazilDecimalComma", kBrazil, "90,50", 90.5},
                      AdjustedPriceCase{"BrazilGrouped", kBrazil, "1.090,5", 1090.5},
                      AdjustedPriceCase{"BrazilMisplacedGroup", kBrazil, "90.50", std::nan("")},
                      AdjustedPriceCase{"UnitedStatesPoint", kUnitedStates, "90.50", 90.5},
                      AdjustedPriceCase{"UnitedStatesMisplacedGroup", kUnitedStates, "90,50", std::nan("")}),
    [](const ::testing::TestParamInfo<AdjustedPriceCase>& info) { return std::string(info.param.label); });

struct MarginCase {
  const char* label;
  dataaccess::FormatSettings settings;
  const char* typed;
  double margin;
  const char* shown;
  int refusals;  // characters refused with a beep
};

class TypingTheMargin : public WorksheetTabTest, public ::testing::WithParamInterface<MarginCase> {};

TEST_P(TypingTheMargin, TakesUpToFourDecimalsInTheUsersFormat) {
  const MarginCase& testCase = GetParam();
  dataaccess::ScopedFormatSettings settings(testCase.settings);
  int refused = 0;
  // Counts every character the margin field rejects, so each case also states how many keys were
  // dropped.
  QObject::connect(screen->edtMargem, &MarginEdit::characterRefused, [&refused] { ++refused; });
  typeInto(screen->edtMargem, testCase.typed);
  EXPECT_DOUBLE_EQ(screen->edtMargem->value(), testCase.margin);
  EXPECT_EQ(screen->edtMargem->text().toStdString(), testCase.shown);
  EXPECT_EQ(refused, testCase.refusals) << "every dropped character is refused aloud";
}

// In the margin field both the full stop and the comma act as the user's decimal separator. A
// fifth decimal ("1,23456" → 1,2345), a second separator ("1,2,5" → 1,25) and a letter ("1x5" →
// 15) are each dropped with one refusal.
INSTANTIATE_TEST_SUITE_P(
    Conventions, TypingTheMargin,
    ::testing::Values(MarginCase{"BrazilComma", kBrazil, "12,5", 12.5, "12,5 %", 0},
                      MarginCase{"BrazilFullStopIsTheSeparator", kBrazil, "12.5", 12.5, "12,5 %", 0},
                      MarginCase{"BrazilFourDecimals", kBrazil, "-7,1234", -7.1234, "-7,1234 %", 0},
                      MarginCase{"BrazilFifthDecimalRefused", kBrazil, "1,23456", 1.2345, "1,2345 %", 1},
                      MarginCase{"BrazilSecondSeparatorRefused", kBrazil, "1,2,5", 1.25, "1,25 %", 1},
                      MarginCase{"BrazilLetterRefused", kBrazil, "1x5", 15, "15 %", 1},
                      MarginCase{"UnitedStatesPoint", kUnitedStates, "12.5", 12.5, "12.5 %", 0},
                      MarginCase{"UnitedStatesCommaIsTheSeparator", kUnitedStates, "12,5", 12.5, "12.5 %", 0}),
    [](const ::testing::TestParamInfo<MarginCase>& info) { return std::string(info.param.label); });

// Space in the left pane ticks the first row, then the typed 12,5 margin is applied with the
// button. For example, base 10 gives 10 × 1.125 = 11.25.
TEST_F(WorksheetTabTest, ADecimalMarginReachesTheSelectedRows) {
  dataaccess::ScopedFormatSettings brazil(kBrazil);
  load();
  const int record = recordInViewOrder(0);
  grid().setCurrentCell(record, columnIndexByField(fields::SELECIONA));
  QTest::keyClick(grid().view(Pane::Left), Qt::Key_Space);
  typeInto(screen->edtMargem, "12,5");
  QTest::mouseClick(screen->btnAplicarMargem, Qt::LeftButton);
  EXPECT_TRUE(ui.texts().empty());
  EXPECT_EQ(value(record, fields::MARGEM), 12.5);
  EXPECT_NEAR(value(record, fields::CALCULADO), value(record, fields::ULTIMA_ENTRADA) * 1.125, 1e-9);
}

TEST_F(WorksheetTabTest, TheFunnelOfAColumnHeaderOpensItsFilter) {
  load();
  auto* header = static_cast<WorksheetHeaderView*>(grid().view(Pane::Left)->header());
  // The header counts its sections in the grouping model's columns, so the field's column index is
  // converted before the funnel's rectangle is looked up.
  const int section = WorksheetGroupModel::toGroupColumn(columnIndexByField(fields::CODIGO_UNIDADE_MEDIDA));
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, header->filterButtonRect(section).center());
  ASSERT_NE(grid().filterPopup(), nullptr);
  auto* list = grid().filterPopup()->findChild<QListWidget*>("filterValues");
  QStringList entries;
  for (int index = 0; index < list->count(); ++index) entries << list->item(index)->text();
  // The fixed choices come first, then the values present in the unit column.
  EXPECT_EQ(entries, (QStringList{QStringLiteral("(Todos)"), QStringLiteral("(Personalizar...)"),
                                  QStringLiteral("(Vazios)"), QStringLiteral("(Não vazios)"), QStringLiteral("KG"),
                                  QStringLiteral("UN")}));
  // Choosing a value filters the grid by it.
  QTest::keyClicks(grid().filterPopup()->findChild<QLineEdit*>("filterSearch"), "kg");
  QTest::keyClick(grid().filterPopup()->findChild<QLineEdit*>("filterSearch"), Qt::Key_Return);
  EXPECT_EQ(grid().filteredRecords().size(), 1u);
  EXPECT_EQ(grid().filterPanel().text(), QStringLiteral("[Unid.] = 'KG'"));
}

struct LeavingCase {
  const char* label;
  bool changed;
  std::deque<bool> answers;
  std::vector<std::string> asked;
  bool closed;
};

class Leaving : public WorksheetTabTest, public ::testing::WithParamInterface<LeavingCase> {};

// Changing the adjusted price with Tab raises Alteracao. With that flag set, Sair asks whether to
// leave without applying: "yes" closes the screen and "no" keeps it visible. An unchanged
// worksheet closes without asking.
TEST_P(Leaving, WithUnappliedAdjustmentsAsksFirst) {
  const LeavingCase& testCase = GetParam();
  dataaccess::ScopedFormatSettings brazil(kBrazil);
  load();
  if (testCase.changed) {
    QWidget* editor = typeInCell(recordInViewOrder(0), fields::AJUSTADO, "9,99");
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Tab);
    ASSERT_TRUE(screen->Alteracao());
  }
  ui.yesNoAnswers = testCase.answers;
  QTest::mouseClick(screen->btnSair, Qt::LeftButton);
  EXPECT_EQ(ui.texts(), testCase.asked);
  EXPECT_EQ(screen->isVisible(), !testCase.closed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Leaving,
    ::testing::Values(LeavingCase{"Unchanged", false, {}, {}, true},
                      LeavingCase{"ChangedAndYes", true, {true}, {kTextoSairSemAplicar}, true},
                      LeavingCase{"ChangedAndNo", true, {false}, {kTextoSairSemAplicar}, false}),
    [](const ::testing::TestParamInfo<LeavingCase>& info) { return std::string(info.param.label); });

// Warehouse 91 is of the same company 9, so table 900 stays. Warehouse 1 belongs to company 1, so
// the sequential, the formula flag, the label and the table field are all cleared without any
// message.
TEST_F(WorksheetTabTest, AWarehouseOfAnotherCompanyClearsTheTable) {
  typeInto(screen->edtAlmoxarifado, "90");
  typeInto(screen->edtNumeroTabela, "900");
  ASSERT_EQ(screen->vSequencialTabelaPreco(), 930001);

  typeInto(screen->edtAlmoxarifado, "91");  // inactive, same company: the table stays
  EXPECT_EQ(screen->vSequencialTabelaPreco(), 930001);
  EXPECT_EQ(screen->lblTabelaPreco->text(), QString::fromUtf8("TABELA FIXTURE"));

  typeInto(screen->edtAlmoxarifado, "1");
  EXPECT_EQ(screen->vEmpresaAlmoxarifado(), 1);
  EXPECT_EQ(screen->vSequencialTabelaPreco(), 0);
  EXPECT_FALSE(screen->vFormulaValida());
  EXPECT_EQ(screen->lblTabelaPreco->text(), QString::fromUtf8(kTextoNenhum));
  EXPECT_EQ(numericFieldValue(screen->edtNumeroTabela->text().toStdString()), 0);
  EXPECT_TRUE(ui.texts().empty());
}

}  // namespace
}  // namespace pricing

// Same entry point as the screen tests, through runWidgetTests.
int main(int argc, char** argv) { return pricing::testing::runWidgetTests(argc, argv); }
