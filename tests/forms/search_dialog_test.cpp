// The global search dialog over a small warehouse table: narrowing with each
// comparison and letter case, values with quotes, ROWID hidden, sorting after
// a search, single-match confirmation, cancel, the pick-list-only style,
// database errors, and the module-wide instances.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTimer>

#include <functional>
#include <vector>

#include "dataaccess/format_settings.h"
#include "dataaccess/query.h"
#include "fixture_database.h"
#include "forms/data_grid.h"
#include "forms/data_set_model.h"
#include "forms/search_dialogs.h"
#include "session/scripted_user_interface.h"

namespace forms {
namespace {

// Only rows with ativo = 1 are listed, so fixture row 6 never appears, and the ORDER BY gives the
// unsearched list 1, 2, 3, 4, 5 in the first column.
const char* const kWarehouses =
    "SELECT codigo_almoxarifado \"Código\", nome \"Descrição\", codigo_empresa \"Empresa\" "
    "FROM zepra_mat.almoxarifado WHERE ativo = 1 ORDER BY codigo_almoxarifado";

// Picks which letter-case radio button choose() checks: Upper is RadioMaiuscula, Lower is
// RadioMinuscula, Identical is RadioIdentico.
enum class Case { Upper, Lower, Identical };

class SearchDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The rows differ on purpose. Rows 1 to 3 spell the same word with different case and an
    // accent, row 4 holds a quote (written '' inside the SQL literal, stored as d'Ávila), and row
    // 6 is inactive so the statement's WHERE drops it.
    m_database.raw(
        "CREATE TABLE zepra_mat__almoxarifado (codigo_almoxarifado NUMBER(4) PRIMARY KEY, nome VARCHAR2(40), "
        "codigo_empresa NUMBER(2), ativo NUMBER(1));"
        "INSERT INTO zepra_mat__almoxarifado VALUES (1, 'Depósito Central', 1, 1);"
        "INSERT INTO zepra_mat__almoxarifado VALUES (2, 'DEPOSITO NORTE', 1, 1);"
        "INSERT INTO zepra_mat__almoxarifado VALUES (3, 'deposito sul', 2, 1);"
        "INSERT INTO zepra_mat__almoxarifado VALUES (4, 'Loja d''Ávila', 1, 1);"
        "INSERT INTO zepra_mat__almoxarifado VALUES (5, 'Loja Centro', 2, 1);"
        "INSERT INTO zepra_mat__almoxarifado VALUES (6, 'Inativo', 1, 0);");
  }

  // The first column of the rows the grid shows, in order.
  std::vector<int> codes() const {
    std::vector<int> result;
    // Reads through the model rather than the grid, so the order is the query's. Column 0 is
    // "Código" in kWarehouses, which makes the result the list of warehouse codes.
    for (int row = 0; row < m_dialog.DataSource1->rowCount(); ++row) {
      result.push_back(m_dialog.DataSource1->index(row, 0).data().toInt());
    }
    return result;
  }

  void choose(const QString& field, const QString& comparison, Case letterCase, const QString& value) {
    // The controls are set by their visible text. findText gives -1 for a text that is not listed,
    // and setCurrentIndex(-1) clears the selection, so a misspelled field or comparison selects
    // nothing instead of failing here.
    m_dialog.ComboBox1->setCurrentIndex(m_dialog.ComboBox1->findText(field));
    m_dialog.ComboBox2->setCurrentIndex(m_dialog.ComboBox2->findText(comparison));
    QRadioButton* radio = letterCase == Case::Upper   ? m_dialog.RadioMaiuscula
                          : letterCase == Case::Lower ? m_dialog.RadioMinuscula
                                                      : m_dialog.RadioIdentico;
    radio->setChecked(true);
    m_dialog.Word_Search->setText(value);
  }

  // Runs Open; while it shows the dialog, `during` plays the user.
  QVariant openWhile(pgStyle style, const std::function<void()>& during) {
    // Open blocks in the dialog's modal loop until the dialog closes. The zero-delay timer runs
    // the user's actions inside that loop. If `during` leaves the dialog open, the cancel click
    // closes it so Open returns instead of waiting forever.
    QTimer::singleShot(0, &m_dialog, [&] {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_dialog));
      during();
      if (m_dialog.isVisible()) m_dialog.B_CancelaClick();
    });
    // Open returns the confirmed value, or a null QVariant when the dialog is cancelled or the
    // statement fails, as the tests below check.
    return m_dialog.Open(QString::fromUtf8(kWarehouses), 1, 2, 3, style, {});
  }

  void showPrepared(pgStyle style) {
    // Unlike openWhile, the dialog is shown without a modal loop, so a test can press keys and
    // inspect focus and rows after each step. The window must be active for hasFocus to report
    // true.
    m_dialog.prepareOpen(QString::fromUtf8(kWarehouses), 1, 2, 3, style, {});
    m_dialog.show();
    QApplication::setActiveWindow(&m_dialog);
    // An ASSERT inside a helper ends only this helper; the calling test carries on after a failure
    // here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_dialog));
  }

  // Members are built in declaration order: the format settings (comma decimals) and the scripted
  // user interface exist before the database and the dialog. The model tester is built last and
  // destroyed first, and it watches DataSource1 for the whole test, failing at once on any
  // model-contract breach.
  dataaccess::ScopedFormatSettings m_settings{{',', '.', "dd/mm/yyyy", ':'}};
  // Records every message the dialog shows (shown) and the busy-cursor pushes and depth, so tests
  // can check errors and balanced busy state without a real message box.
  session::ScopedScriptedUserInterface m_services;
  testing::FixtureDatabase m_database{"search"};
  TF_PesquisaGlobal7 m_dialog{&m_database.connection};
  QAbstractItemModelTester m_modelTester{m_dialog.DataSource1, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(SearchDialogTest, OpeningListsColumnsAndComparisons) {
  // prepareOpen loads the rows without showing the dialog. The defaults it picks are field
  // "Descrição" (the second of the 3 offered) and comparison "Contendo". The tag is 1 for
  // pgWordSearch, against 0 for pgSingle in PickListOnlyStyle.
  m_dialog.prepareOpen(QString::fromUtf8(kWarehouses), 1, 2, 3, pgStyle::pgWordSearch, {});
  EXPECT_EQ(codes(), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(m_dialog.ComboBox1->count(), 3);
  EXPECT_EQ(m_dialog.ComboBox1->currentText(), QStringLiteral("Descrição"));
  EXPECT_EQ(m_dialog.ComboBox2->currentText(), QStringLiteral("Contendo"));
  EXPECT_EQ(m_dialog.DataSource1->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Código"));
  EXPECT_EQ(m_dialog.tag(), 1);
}

TEST_F(SearchDialogTest, EachComparisonNarrowsTheRows) {
  struct SearchCase {
    const char* field;
    const char* comparison;
    Case letterCase;
    const char* value;
    std::vector<int> expected;
  };
  // Worked case: Contendo with Upper on "deposito" compares the upper-cased column with the
  // upper-cased value. 'Depósito Central' keeps its accent, so only codes 2 and 3 match. Every
  // case gives zero or several rows, because a single match would accept the dialog.
  const SearchCase cases[] = {
      {"Descrição", "Contendo", Case::Upper, "deposito", {2, 3}},
      {"Descrição", "Iniciado", Case::Lower, "LOJA", {4, 5}},
      {"Descrição", "Finalizado", Case::Identical, "l", {1, 3}},
      {"Descrição", "Contendo", Case::Identical, "Deposito", {}},
      {"Descrição", ">", Case::Upper, "deposito norte", {1, 3, 4, 5}},
      {"Código", "<", Case::Identical, "3", {1, 2}},
      {"Código", "<=", Case::Identical, " 2 ", {1, 2}},
      {"Código", ">=", Case::Identical, "4", {4, 5}},
      {"Código", "<>", Case::Identical, "1", {2, 3, 4, 5}},
      {"Empresa", "=", Case::Identical, "2", {3, 5}},
  };
  m_dialog.prepareOpen(QString::fromUtf8(kWarehouses), 1, 2, 3, pgStyle::pgWordSearch, {});
  // All cases share one prepared dialog, so each search must replace the previous WHERE rather
  // than add to it. Otherwise later cases would be narrowed by earlier ones.
  for (const SearchCase& test : cases) {
    choose(QString::fromUtf8(test.field), QString::fromUtf8(test.comparison), test.letterCase,
           QString::fromUtf8(test.value));
    m_dialog.B_LocalizaClick();
    EXPECT_EQ(codes(), test.expected) << test.field << " " << test.comparison << " " << test.value;
    EXPECT_NE(m_dialog.result(), QDialog::Accepted);
  }
  // No case may show a message, and every busy push must have been popped again.
  EXPECT_TRUE(m_services.shown.empty());
  EXPECT_EQ(m_services.busyDepth, 0);
}

TEST_F(SearchDialogTest, QuoteInTheValueFindsItsRowAndNothingElse) {
  m_dialog.prepareOpen(QString::fromUtf8(kWarehouses), 1, 2, 3, pgStyle::pgWordSearch, {});
  // The value is bound as a parameter, so this text is searched literally and matches nothing. The
  // next search, "d'Á", matches only row 4, and a single match accepts the dialog with that row's
  // code.
  choose(QStringLiteral("Descrição"), QStringLiteral("Contendo"), Case::Identical, QStringLiteral("x' OR '1'='1"));
  m_dialog.B_LocalizaClick();
  EXPECT_EQ(codes(), std::vector<int>{});

  choose(QStringLiteral("Descrição"), QStringLiteral("Contendo"), Case::Identical, QStringLiteral("d'Á"));
  m_dialog.B_LocalizaClick();
  EXPECT_EQ(m_dialog.result(), QDialog::Accepted);
  EXPECT_EQ(m_dialog.confirmedValue(), QVariant(4));
}

TEST_F(SearchDialogTest, SortingByATitleKeepsTheSearch) {
  m_dialog.prepareOpen(QString::fromUtf8(kWarehouses), 1, 2, 3, pgStyle::pgWordSearch, {});
  // Lower with "DEP" compares the lower-cased column against 'dep%', which takes all three
  // depósito rows, accented or not.
  choose(QStringLiteral("Descrição"), QStringLiteral("Iniciado"), Case::Lower, QStringLiteral("DEP"));
  m_dialog.B_LocalizaClick();
  EXPECT_EQ(codes(), (std::vector<int>{1, 2, 3}));
  // Sorting by Descrição keeps the search: rows 4 and 5 stay out. As the expected 2, 1, 3 shows,
  // capitals sort before lower case, so DEPOSITO comes before Depósito, which comes before
  // deposito. The current row returns to the first.
  m_dialog.DBGrid1TitleClick(1);
  EXPECT_EQ(codes(), (std::vector<int>{2, 1, 3}));
  EXPECT_EQ(m_dialog.DBGrid1->currentIndex().row(), 0);
  m_dialog.DBGrid1TitleClick(2);
  // Sorting by Empresa and then by Código restores the code order, which shows each title click
  // replaces the previous sort.
  m_dialog.DBGrid1TitleClick(0);
  EXPECT_EQ(codes(), (std::vector<int>{1, 2, 3}));
}

TEST_F(SearchDialogTest, OrderFieldSortsTheFirstList) {
  // The order field is trimmed and then applied. The first list is sorted by description: DEPOSITO
  // NORTE, Depósito Central, Loja Centro, Loja d'Ávila, deposito sul, since 'C' sorts before 'd'.
  m_dialog.prepareOpen(QString::fromUtf8(kWarehouses), 1, 2, 3, pgStyle::pgWordSearch, QStringLiteral(" Descrição "));
  EXPECT_EQ(codes(), (std::vector<int>{2, 1, 5, 4, 3}));
}

TEST_F(SearchDialogTest, RowIdIsNeitherShownNorOffered) {
  // A column aliased ROWID stays in the model but is hidden in the grid and not offered as a
  // search field. The single field offered appears as NOME, the name the query reports for nome.
  m_dialog.prepareOpen(QStringLiteral("SELECT nome, codigo_almoxarifado ROWID FROM zepra_mat.almoxarifado"), 1, 1, 3,
                       pgStyle::pgWordSearch, {});
  ASSERT_EQ(m_dialog.DataSource1->columnCount(), 2);
  EXPECT_FALSE(m_dialog.DBGrid1->isColumnHidden(0));
  EXPECT_TRUE(m_dialog.DBGrid1->isColumnHidden(1));
  ASSERT_EQ(m_dialog.ComboBox1->count(), 1);
  EXPECT_EQ(m_dialog.ComboBox1->itemText(0), QStringLiteral("NOME"));

  // A second prepareOpen on another statement must unhide column 1, so hidden columns are not
  // carried from one look-up to the next.
  m_dialog.prepareOpen(QString::fromUtf8(kWarehouses), 1, 2, 3, pgStyle::pgWordSearch, {});
  EXPECT_FALSE(m_dialog.DBGrid1->isColumnHidden(1)) << "a later look-up shows its own columns";
}

TEST_F(SearchDialogTest, OneMatchConfirmsAtOnce) {
  // With the default field and Contendo, "sul" matches only code 3, so Return confirms at once and
  // Open returns 3.
  const QVariant chosen = openWhile(pgStyle::pgWordSearch, [&] {
    QTest::keyClicks(m_dialog.Word_Search, QStringLiteral("sul"));
    QTest::keyClick(m_dialog.Word_Search, Qt::Key_Return);
  });
  EXPECT_EQ(chosen, QVariant(3));
  EXPECT_FALSE(m_dialog.query().active()) << "the rows are dropped when the dialog closes";
}

TEST_F(SearchDialogTest, CancelGivesNullEnterAndDoubleClickConfirm) {
  // Escape cancels, and Open gives a null QVariant.
  const QVariant cancelled = openWhile(pgStyle::pgWordSearch, [&] { QTest::keyClick(m_dialog.Word_Search, Qt::Key_Escape); });
  EXPECT_TRUE(cancelled.isNull());

  const QVariant confirmed = openWhile(pgStyle::pgWordSearch, [&] {
    m_dialog.DBGrid1->setFocus();
    // Model row 1 holds code 2; Return in the grid confirms the current row.
    m_dialog.DBGrid1->setCurrentIndex(m_dialog.DataSource1->index(1, 1));
    QTest::keyClick(m_dialog.DBGrid1, Qt::Key_Return);
  });
  EXPECT_EQ(confirmed, QVariant(2));

  const QVariant doubleClicked = openWhile(pgStyle::pgWordSearch, [&] {
    const QRect cell = m_dialog.DBGrid1->visualRect(m_dialog.DataSource1->index(3, 1));
    // The single click first makes row 3 (code 4) current, then the double click confirms it.
    QTest::mouseClick(m_dialog.DBGrid1->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(m_dialog.DBGrid1->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  });
  EXPECT_EQ(doubleClicked, QVariant(4));
}

TEST_F(SearchDialogTest, EachOpeningStartsWithoutTheLastSearchText) {
  // The first opening types "sul" and cancels, so the second opening can show whether the text and
  // the narrowed list survived.
  openWhile(pgStyle::pgWordSearch, [&] {
    QTest::keyClicks(m_dialog.Word_Search, QStringLiteral("sul"));
    QTest::keyClick(m_dialog.Word_Search, Qt::Key_Escape);
  });
  QString searchText;
  std::vector<int> listed;
  openWhile(pgStyle::pgWordSearch, [&] {
    searchText = m_dialog.Word_Search->text();
    listed = codes();
  });
  EXPECT_EQ(searchText, QString());
  EXPECT_EQ(listed, (std::vector<int>{1, 2, 3, 4, 5}));
  // With the search box empty again, the find button starts disabled.
  EXPECT_FALSE(m_dialog.B_Localiza->isEnabled());
}

TEST_F(SearchDialogTest, EnterInTheSearchBoxMovesOnUnlessSeveralRowsMatch) {
  showPrepared(pgStyle::pgWordSearch);
  ASSERT_TRUE(m_dialog.Word_Search->hasFocus());
  m_dialog.Word_Search->setText(QStringLiteral("loja"));
  // "loja" matches codes 4 and 5. Several matches keep the focus in the search box so the user can
  // narrow further.
  QTest::keyClick(m_dialog.Word_Search, Qt::Key_Return);
  EXPECT_EQ(codes(), (std::vector<int>{4, 5}));
  EXPECT_TRUE(m_dialog.Word_Search->hasFocus());

  m_dialog.Word_Search->setText(QStringLiteral("nada assim"));
  // No match moves the focus to the grid. The dialog stays open, because only a single match
  // confirms.
  QTest::keyClick(m_dialog.Word_Search, Qt::Key_Return);
  EXPECT_EQ(codes(), std::vector<int>{});
  EXPECT_TRUE(m_dialog.DBGrid1->hasFocus());
  EXPECT_TRUE(m_dialog.isVisible());
}

TEST_F(SearchDialogTest, PickListOnlyStyle) {
  // pgSingle hides the search panel and starts with the focus in the grid.
  showPrepared(pgStyle::pgSingle);
  EXPECT_FALSE(m_dialog.Panel1->isVisible());
  EXPECT_TRUE(m_dialog.DBGrid1->hasFocus());
  EXPECT_EQ(m_dialog.tag(), 0);
  // The statement's line count is taken before the F3 press, because a search adds a WHERE line.
  // An unchanged count shows that F3 ran no search in this style.
  const int lines = m_dialog.query().sql().size();
  QTest::keyClick(m_dialog.DBGrid1, Qt::Key_F3);
  EXPECT_EQ(m_dialog.query().sql().size(), lines);
  EXPECT_EQ(codes(), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(m_dialog.isVisible());
}

TEST_F(SearchDialogTest, DatabaseErrorIsShownAndTheDialogStaysOpen) {
  showPrepared(pgStyle::pgWordSearch);
  // Renaming the table away makes the next search fail on the database while the dialog is still
  // showing.
  m_database.raw("ALTER TABLE zepra_mat__almoxarifado RENAME TO zepra_mat__almoxarifado_antes;");
  choose(QStringLiteral("Descrição"), QStringLiteral("Contendo"), Case::Upper, QStringLiteral("loja"));
  QTest::keyClick(m_dialog.Word_Search, Qt::Key_F3);
  // Exactly one error message is shown, and it names the table. The busy cursor was pushed and
  // then popped back to depth 0 despite the failure.
  ASSERT_EQ(m_services.shown.size(), 1u);
  EXPECT_EQ(m_services.shown[0].icon, session::MessageIcon::Error);
  EXPECT_NE(m_services.shown[0].text.find("almoxarifado"), std::string::npos) << m_services.shown[0].text;
  EXPECT_EQ(m_services.busyDepth, 0);
  EXPECT_GE(m_services.busyPushes, 1);
  EXPECT_TRUE(m_dialog.isVisible());

  // Once the table is back, the same dialog searches normally: Upper "LOJA" within the
  // descriptions gives 4 and 5.
  m_database.raw("ALTER TABLE zepra_mat__almoxarifado_antes RENAME TO zepra_mat__almoxarifado;");
  m_dialog.B_LocalizaClick();
  EXPECT_EQ(codes(), (std::vector<int>{4, 5}));
}

TEST_F(SearchDialogTest, StatementThatFailsToOpenGivesNullWithItsError) {
  // When the statement cannot even be opened, Open returns null without ever showing the dialog,
  // and reports one error.
  const QVariant result = m_dialog.Open(QStringLiteral("SELECT nada FROM zepra_mat.nao_existe"), 1, 1, 1,
                                        pgStyle::pgWordSearch, {});
  EXPECT_TRUE(result.isNull());
  ASSERT_EQ(m_services.shown.size(), 1u);
  EXPECT_EQ(m_services.shown[0].icon, session::MessageIcon::Error);
  EXPECT_FALSE(m_dialog.isVisible());
}

TEST(SearchDialogs, ModuleInstancesLiveFromCreateToFree) {
  dataaccess::Connection connection;
  // createSearchDialogs fills the two module-wide pointers with instances of two distinct classes,
  // both hidden at first.
  createSearchDialogs(connection);
  ASSERT_NE(F_PesquisaGlobal7, nullptr);
  ASSERT_NE(F_PesquisaGlobalXE, nullptr);
  EXPECT_STREQ(F_PesquisaGlobal7->metaObject()->className(), "forms::TF_PesquisaGlobal7");
  EXPECT_STREQ(F_PesquisaGlobalXE->metaObject()->className(), "forms::TF_PesquisaGlobalXE");
  EXPECT_FALSE(F_PesquisaGlobal7->isVisible());
  // freeSearchDialogs resets both pointers to null. The second call on already-null pointers must
  // be harmless.
  freeSearchDialogs();
  EXPECT_EQ(F_PesquisaGlobal7, nullptr);
  EXPECT_EQ(F_PesquisaGlobalXE, nullptr);
  freeSearchDialogs();
}

}  // namespace
}  // namespace forms
