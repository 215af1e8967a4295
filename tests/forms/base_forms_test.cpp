// The base screens: Enter acting as Tab, the grid's column move, the button
// rule over the main query, the filter-bar hook and the field flags.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "dataaccess/errors.h"
#include "dataaccess/mem_table.h"
#include "dataaccess/query.h"
#include "fixture_database.h"
#include "forms/data_grid.h"
#include "forms/entry_grid_form.h"
#include "forms/filter_bar.h"
#include "forms/num_edit.h"

namespace forms {
namespace {

// Key events go to the active window only; a failed wait here ends this helper, not the calling
// test.
void showActive(QWidget& window) {
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

class EnterAsTabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every widget is parented to the client area, so the screen owns and deletes them; the layout
    // order first, number, grid, last is the order Enter walks.
    auto* layout = new QVBoxLayout(m_screen.clientArea());
    m_first = new QLineEdit(m_screen.clientArea());
    m_number = new TNumEdit(m_screen.clientArea());
    m_grid = new DataGrid(m_screen.clientArea());
    m_last = new QLineEdit(m_screen.clientArea());
    for (QWidget* widget : std::initializer_list<QWidget*>{m_first, m_number, m_grid, m_last}) layout->addWidget(widget);
    // Two rows of three columns give the grid a row to wrap within.
    m_model.setRowCount(2);
    m_model.setColumnCount(3);
    m_grid->setModel(&m_model);
    showActive(m_screen);
  }

  TCF_Global_FormXE m_screen;
  QStandardItemModel m_model;
  QLineEdit* m_first = nullptr;
  TNumEdit* m_number = nullptr;
  DataGrid* m_grid = nullptr;
  QLineEdit* m_last = nullptr;
};

TEST_F(EnterAsTabTest, EnterMovesToTheNextFieldWithoutTyping) {
  m_first->setFocus();
  QTest::keyClicks(m_first, QStringLiteral("ab"));
  // Return moves the focus on without being typed, so the field keeps "ab"; the keypad Enter below
  // does the same in the number edit.
  QTest::keyClick(m_first, Qt::Key_Return);
  EXPECT_TRUE(m_number->hasFocus());
  EXPECT_EQ(m_first->text(), QStringLiteral("ab"));

  QTest::keyClicks(m_number, QStringLiteral("7"));
  QTest::keyClick(m_number, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_TRUE(m_grid->hasFocus());
  EXPECT_EQ(m_number->text(), QStringLiteral("7"));
}

// From (1,1), Return moves to (1,2), then wraps to (1,0) in the same row, keeping the focus in the
// grid and emitting activated once per key.
TEST_F(EnterAsTabTest, EnterInTheGridMovesToTheNextColumnAndWraps) {
  m_grid->setFocus();
  m_grid->setCurrentIndex(m_model.index(1, 1));
  QSignalSpy activated(m_grid, &QAbstractItemView::activated);
  QTest::keyClick(m_grid, Qt::Key_Return);
  EXPECT_EQ(m_grid->currentIndex(), m_model.index(1, 2));
  QTest::keyClick(m_grid, Qt::Key_Return);
  EXPECT_EQ(m_grid->currentIndex(), m_model.index(1, 0));
  EXPECT_TRUE(m_grid->hasFocus());
  EXPECT_EQ(activated.count(), 2);

  // With column 1 hidden, Return from (1,0) skips it and lands on (1,2).
  m_grid->setColumnHidden(1, true);
  QTest::keyClick(m_grid, Qt::Key_Return);
  EXPECT_EQ(m_grid->currentIndex(), m_model.index(1, 2));
}

TEST_F(EnterAsTabTest, EscapeDoesNotCloseTheScreen) {
  m_first->setFocus();
  QTest::keyClick(m_first, Qt::Key_Escape);
  // Escape must not close the screen while a field has the focus.
  EXPECT_TRUE(m_screen.isVisible());
}

// An entry screen over a one-column table that starts empty.
class ButtonRuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The table is created on the second connection as zepra_ven__linha; the screen's query names
    // the same table zepra_ven.linha.
    m_database.raw("CREATE TABLE zepra_ven__linha (x NUMBER(10));");
    m_screen = std::make_unique<TCF_EntryGridXE>(&m_database.connection);
    m_screen->MainTable->sql().add("SELECT x FROM zepra_ven.linha");
  }

  struct States {
    bool novo, altera, exclui, imprime;
    // The defaulted == compares the four states at once.
    bool operator==(const States&) const = default;
  };

  // The toolbar buttons and the popup items must give the same four states.
  States buttons() const {
    return {m_screen->btnNovo->isEnabled(), m_screen->btnAltera->isEnabled(), m_screen->btnExclui->isEnabled(),
            m_screen->btnImprime->isEnabled()};
  }
  States popupItems() const {
    return {m_screen->Novo1->isEnabled(), m_screen->Altera1->isEnabled(), m_screen->Exclui1->isEnabled(),
            m_screen->Imprime1->isEnabled()};
  }

  testing::FixtureDatabase m_database{"buttons"};
  std::unique_ptr<TCF_EntryGridXE> m_screen;
};

TEST_F(ButtonRuleTest, ButtonsFollowRowsAndFlags) {
  struct Case {
    const char* name;
    bool notInsert;
    bool notDelete;
    bool rows;
    bool open;
    States expected;
  };
  // New is on unless notInsert; edit, delete and print need an open table with rows; notDelete
  // turns off delete only.
  const Case cases[] = {
      {"empty", false, false, false, true, {true, false, false, false}},
      {"closed", false, false, true, false, {true, false, false, false}},
      {"rows", false, false, true, true, {true, true, true, true}},
      {"notDelete", false, true, true, true, {true, true, false, true}},
      {"notInsert", true, false, true, true, {false, true, true, true}},
  };
  for (const Case& test : cases) {
    // Closed first, so that the next open reads the rows just written.
    m_screen->MainTable->close();
    m_database.raw(test.rows ? "DELETE FROM zepra_ven__linha; INSERT INTO zepra_ven__linha VALUES (1);"
                             : "DELETE FROM zepra_ven__linha;");
    m_screen->notInsert = test.notInsert;
    m_screen->notDelete = test.notDelete;
    if (test.open) {
      m_screen->MainTable->open();
    } else {
      // A closed table runs no open that would apply the rule, so the rule is called directly and
      // must give the empty table's states.
      m_screen->HabilitaBotoes();
    }
    EXPECT_TRUE(buttons() == test.expected) << test.name;
    EXPECT_TRUE(popupItems() == test.expected) << test.name;
  }
}

// A hidden button keeps whatever state it was given: edit stays off with rows, print stays on
// without them, while the visible delete button follows the rule.
TEST_F(ButtonRuleTest, HiddenButtonsKeepTheirState) {
  m_screen->btnAltera->setVisible(false);
  m_screen->btnAltera->setEnabled(false);
  m_screen->btnImprime->setVisible(false);
  m_screen->btnImprime->setEnabled(true);
  m_database.raw("INSERT INTO zepra_ven__linha VALUES (1);");
  m_screen->MainTable->open();
  EXPECT_FALSE(m_screen->btnAltera->isEnabled());
  EXPECT_TRUE(m_screen->btnExclui->isEnabled());
  m_database.raw("DELETE FROM zepra_ven__linha;");
  m_screen->MainTable->close();
  m_screen->MainTable->open();
  EXPECT_TRUE(m_screen->btnImprime->isEnabled());
  EXPECT_FALSE(m_screen->btnExclui->isEnabled());
}

TEST_F(ButtonRuleTest, PostAndDeleteRunTheRule) {
  // With cached updates, post and remove change the rows without a reopen, and the buttons must
  // still follow.
  m_screen->MainTable->setCachedUpdates(true);
  m_screen->MainTable->open();
  EXPECT_FALSE(m_screen->btnAltera->isEnabled());
  m_screen->MainTable->append();
  // The field is named "X" in upper case, while the table declares it as x.
  m_screen->MainTable->fieldByName("X").setAsFloat(5);
  m_screen->MainTable->post();
  EXPECT_TRUE(m_screen->btnAltera->isEnabled());
  m_screen->MainTable->remove();
  EXPECT_FALSE(m_screen->btnAltera->isEnabled());
}

// Without a filter bar in the client area the two filter items stay hidden; with one they show
// after show() and each trigger emits the bar's signal once.
TEST(EntryGridScreen, FilterMenuItemsNeedAFilterBar) {
  TCF_EntryGridXE plain(nullptr);
  plain.show();
  EXPECT_FALSE(plain.Localizar->isVisible());
  EXPECT_FALSE(plain.LimparFiltro->isVisible());

  TCF_EntryGridXE withBar(nullptr);
  auto* bar = new TFilterBar(withBar.clientArea());
  QSignalSpy locate(bar, &TFilterBar::locateRequested);
  QSignalSpy clear(bar, &TFilterBar::clearFilterRequested);
  withBar.show();
  EXPECT_TRUE(withBar.Localizar->isVisible());
  EXPECT_TRUE(withBar.LimparFiltro->isVisible());
  withBar.Localizar->trigger();
  withBar.LimparFiltro->trigger();
  withBar.LimparFiltro->trigger();
  EXPECT_EQ(locate.count(), 1);
  EXPECT_EQ(clear.count(), 2);
}

TEST(EntryGridScreen, SairMnemonicClosesTheScreen) {
  TCF_EntryGridXE screen(nullptr);
  auto* field = new QLineEdit(screen.clientArea());
  showActive(screen);
  field->setFocus();
  QTest::keyClick(field, Qt::Key_S, Qt::AltModifier);
  // The mnemonic clicks after a short delay, so the test waits up to 2000 ms for the screen to
  // close.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !screen.isVisible(); }, 2000)) << "a mnemonic clicks after a short delay";
}

class FieldFlagsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Three float fields, each with every flag and marked required, so any change the calls make
    // shows.
    for (const char* name : {"A", "B", "C"}) m_table.addFloatField(name);
    m_table.open();
    for (int index = 0; index < m_table.fieldCount(); ++index) {
      m_table.field(index).setUpdateFlags(kAll);
      m_table.field(index).setRequired(true);
    }
  }

  // Update, Where, Key and Hidden together: the flags every field starts with.
  static constexpr dataaccess::UpdateFlags kAll = dataaccess::UpdateFlag::Update | dataaccess::UpdateFlag::Where |
                                                   dataaccess::UpdateFlag::Key | dataaccess::UpdateFlag::Hidden;
  dataaccess::MemTable m_table;
  TCF_Global_FormXE m_screen;
};

TEST_F(FieldFlagsTest, KeyFieldsGetExactlyUpdateWhereKeyOthersLoseWhere) {
  using dataaccess::UpdateFlag;
  // "c" does not match field C, as names are case-sensitive, so C is handled as a field that is
  // not a key.
  m_screen.SetFlagKey(m_table, {"A", "c"});
  // A key field gets exactly Update, Where and Key, losing Hidden; the other fields lose only
  // Where.
  EXPECT_TRUE(m_table.fieldByName("A").updateFlags() == (UpdateFlag::Update | UpdateFlag::Where | UpdateFlag::Key));
  EXPECT_TRUE(m_table.fieldByName("B").updateFlags() == kAll.without(UpdateFlag::Where));
  EXPECT_TRUE(m_table.fieldByName("C").updateFlags() == kAll.without(UpdateFlag::Where)) << "names are case-sensitive";
}

TEST_F(FieldFlagsTest, FieldFlagsStopAtAMissingName) {
  const dataaccess::UpdateFlags updateOnly = dataaccess::UpdateFlag::Update;
  // The names are handled in order: A is set to update-only and no longer required, the missing
  // name throws, and B keeps its flags and stays required.
  EXPECT_THROW(m_screen.SetFlagField(m_table, {"A", "NAO_EXISTE", "B"}, updateOnly), dataaccess::FieldNotFoundError);
  EXPECT_TRUE(m_table.fieldByName("A").updateFlags() == updateOnly);
  EXPECT_FALSE(m_table.fieldByName("A").required());
  EXPECT_TRUE(m_table.fieldByName("B").updateFlags() == kAll);
  EXPECT_TRUE(m_table.fieldByName("B").required());
}

}  // namespace
}  // namespace forms
