// What the search dialog does: opening, searching, sorting, confirming and
// its keys.
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include <exception>

#include "dataaccess/date_time.h"
#include "dataaccess/query.h"
#include "forms/data_grid.h"
#include "forms/data_set_model.h"
#include "forms/search_dialog.h"
#include "forms/search_statement.h"
#include "session/user_interface.h"

namespace forms {
namespace {

// Compares case-insensitively, so "rowid" and "RowId" both match. It drives both hiding the grid
// column and dropping the entry from the field list.
bool isRowIdName(const QString& name) { return name.toUpper() == QLatin1String("ROWID"); }

// Picks the conversion by the alternative the value holds: integers become qlonglong, text becomes
// QString, decimals become double. A double becomes a QDateTime only for a DateTime field,
// otherwise it stays a number. Any other alternative gives an invalid QVariant.
QVariant toVariant(const dataaccess::Value& value, dataaccess::FieldType type) {
  if (const auto* integer = std::get_if<std::int64_t>(&value)) return QVariant::fromValue(static_cast<qlonglong>(*integer));
  if (const auto* text = std::get_if<std::string>(&value)) return QString::fromStdString(*text);
  if (const auto* decimal = std::get_if<dataaccess::Decimal>(&value)) return decimal->toDouble();
  if (const auto* number = std::get_if<double>(&value)) {
    if (type != dataaccess::FieldType::DateTime) return *number;
    const base::DateTimeParts parts = base::decodeDateTime(*number);
    return QDateTime(QDate(parts.year, parts.month, parts.day),
                     QTime(parts.hour, parts.minute, parts.second, parts.millisecond));
  }
  return {};
}

}  // namespace

// Runs one step and shows any std::exception to the user as an error message instead of letting it
// leave the slot. Returns whether the step finished without throwing. Exceptions of other types
// still propagate.
template <typename Step>
bool SearchDialog::guarded(Step&& step) {
  try {
    step();
    return true;
  } catch (const std::exception& error) {
    session::userInterface().showMessage(error.what(), session::MessageIcon::Error);
  }
  return false;
}

// Returns the current row's value in the result field. It returns an invalid QVariant on cancel,
// on a failed preparation or when no row is current. The query is closed on every return path, so
// no result stays open between uses of the reused dialog.
QVariant SearchDialog::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                            const QString& OrderField) {
  if (!guarded([&] { prepareOpen(SQL, ResultField, DefaultField, DefaultOperator, Style, OrderField); })) {
    closeResult();
    return {};
  }
  exec();
  // Must run while the query is still open, before closeResult, because it reads the selected grid
  // row.
  const QVariant value = confirmedValue();
  closeResult();
  return value;
}

void SearchDialog::prepareOpen(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                               pgStyle Style, const QString& OrderField) {
  // Starts from Rejected so that a dialog closed by its window frame does not report the previous
  // opening's acceptance.
  setResult(QDialog::Rejected);
  m_query->close();
  // Rebuilds the statement from scratch on each opening, so a WHERE or ORDER BY left by an earlier
  // search or sort does not carry over.
  m_query->sql().assign(searchStatementLines(SQL.toStdString(), OrderField.toStdString()));
  // One-based; confirmedValue subtracts one, so 0 yields no value.
  m_resultField = ResultField;
  reopen();

  // Only the word-search style shows the search controls and enables F3. m_tag records this for
  // showEvent's choice of focus.
  const bool wordSearch = Style == pgStyle::pgWordSearch;
  B_Localiza->setVisible(wordSearch);
  Panel1->setVisible(wordSearch);
  Pesquisar1->setEnabled(wordSearch);
  m_tag = wordSearch ? 1 : 0;
  if (!wordSearch) return;

  // A search text left from the last opening would stand over a list it
  // does not filter.
  Word_Search->clear();
  // The field list comes from the opened query's columns, so reopen must have run first.
  ComboBox1->clear();
  for (int column = 0; column < m_query->fieldCount(); ++column) {
    ComboBox1->addItem(QString::fromStdString(m_query->field(column).name()));
  }
  // Both defaults are one-based; 0 gives index -1, which leaves no entry current. The index is set
  // by position in the full column list, before the rowid entry is removed.
  ComboBox1->setCurrentIndex(DefaultField - 1);
  // If several entries match, the last one wins, and only that entry is removed.
  int rowIdEntry = -1;
  for (int entry = 0; entry < ComboBox1->count(); ++entry) {
    if (isRowIdName(ComboBox1->itemText(entry))) rowIdEntry = entry;
  }
  if (rowIdEntry >= 0) ComboBox1->removeItem(rowIdEntry);
  // Positions follow searchComparisons(); for example, 4 selects "=".
  ComboBox2->setCurrentIndex(DefaultOperator - 1);
}

QVariant SearchDialog::confirmedValue() const {
  // A search that found one row accepts the dialog, so this path also covers search-driven
  // confirmation.
  if (result() != QDialog::Accepted || !m_query->active()) return {};
  const QModelIndex current = DBGrid1->currentIndex();
  // For example, m_resultField 2 reads column 1 of the selected grid row.
  const int column = m_resultField - 1;
  // An out-of-range result field or no current cell yields no value rather than an error.
  if (!current.isValid() || column < 0 || column >= m_query->fieldCount()) return {};
  return toVariant(m_query->valueAt(current.row(), column), m_query->field(column).type());
}

void SearchDialog::closeResult() { m_query->close(); }

// Closing and opening again resets the grid, so column hiding and first-row selection are redone
// after every open.
void SearchDialog::reopen() {
  m_query->close();
  m_query->open();
  cdsMainAfterOpen();
}

void SearchDialog::cdsMainAfterOpen() {
  for (int column = 0; column < m_query->fieldCount(); ++column) {
    // Rowid columns stay in the query and can still serve as the result field; they are only
    // hidden from view.
    DBGrid1->setColumnHidden(column, isRowIdName(QString::fromStdString(m_query->field(column).name())));
  }
  DBGrid1->resizeColumnsToContents();
  selectFirstRow();
}

// Selects row 0 in the first visible column and does nothing on an empty result. The loop stops at
// the last column even if that one is hidden.
void SearchDialog::selectFirstRow() {
  if (DataSource1->rowCount() == 0) return;
  int column = 0;
  while (column + 1 < DataSource1->columnCount() && DBGrid1->isColumnHidden(column)) ++column;
  DBGrid1->setCurrentIndex(DataSource1->index(0, column));
}

SearchDialog::SearchOutcome SearchDialog::search() {
  // Stays Failed when the step throws, because guarded swallows the exception after showing it.
  SearchOutcome outcome = SearchOutcome::Failed;
  guarded([&] {
    {
      session::BusyCursor busy;
      // The column and the value are folded the same way, so Upper or Lower makes the match ignore
      // ASCII case.
      const LetterCase letterCase = RadioMaiuscula->isChecked()   ? LetterCase::Upper
                                    : RadioMinuscula->isChecked() ? LetterCase::Lower
                                                                  : LetterCase::Identical;
      const Predicate predicate = Predicado(ComboBox2->currentText().toStdString(),
                                            searchValue(Word_Search->text().toStdString(), letterCase));
      const std::string column = searchColumnExpression(ComboBox1->currentText().toStdString(), letterCase);
      replaceWhereLine(m_query->sql(), "WHERE " + column + " " + predicate.comparison);
      // The typed text reaches the database only as this bind parameter, never as statement text.
      m_query->paramByName(kSearchParameter).setAsString(predicate.parameterValue);
      reopen();
    }
    const int rows = m_query->recordCount();
    // One match accepts at once, several keep the dialog open on the first row, and none leaves
    // the grid empty.
    if (rows == 1) {
      outcome = SearchOutcome::OneRow;
      B_OKClick();
    } else if (rows >= 2) {
      outcome = SearchOutcome::SeveralRows;
      selectFirstRow();
    } else {
      outcome = SearchOutcome::NoRow;
    }
  });
  return outcome;
}

void SearchDialog::B_OKClick() { accept(); }

void SearchDialog::B_CancelaClick() { reject(); }

void SearchDialog::B_LocalizaClick() { search(); }

void SearchDialog::DBGrid1DblClick() { B_OKClick(); }

// Replaces any earlier ORDER BY but keeps the WHERE line, so the current search survives a
// header-click sort. A closed query or an out-of-range column is ignored.
void SearchDialog::DBGrid1TitleClick(int column) {
  guarded([&] {
    if (!m_query->active() || column < 0 || column >= m_query->fieldCount()) return;
    session::BusyCursor busy;
    const std::string fieldName = m_query->field(column).name();
    replaceOrderBy(m_query->sql(), fieldName);
    reopen();
  });
}

void SearchDialog::Pesquisar1Click() { B_LocalizaClick(); }

void SearchDialog::OK1Click() { B_OKClick(); }

void SearchDialog::Cancela1Click() { B_CancelaClick(); }

// Several matching rows leave the focus in the search box for another try.
void SearchDialog::Localizar1Click() {
  const SearchOutcome outcome = search();
  // A failed search leaves the focus where it was.
  if (outcome == SearchOutcome::NoRow || outcome == SearchOutcome::OneRow) DBGrid1->setFocus();
}

// Only the button is gated: F3 and Enter in the search box still search with empty text.
void SearchDialog::Word_SearchChange() { B_Localiza->setEnabled(!Word_Search->text().isEmpty()); }

// Acts only on unmodified key presses for the focused widget of this dialog. Returning true
// consumes the key, and anything else passes on to normal handling.
bool SearchDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || widget->window() != this || widget != focusWidget()) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  // Masking out KeypadModifier lets the keypad's Enter count as unmodified.
  if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  switch (key->key()) {
    case Qt::Key_Escape:
      Cancela1Click();
      return true;
    case Qt::Key_F3:
      // F3 only works in word-search style, where Pesquisar1 is enabled.
      if (!Pesquisar1->isEnabled()) return false;
      Pesquisar1Click();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter in the search box runs a search; anywhere else it confirms the current row.
      if (widget == Word_Search) {
        Localizar1Click();
      } else {
        OK1Click();
      }
      return true;
    default:
      return false;
  }
}

void SearchDialog::showEvent(QShowEvent* event) {
  // Focus is set after the base show, once the widgets are visible and can take it.
  QDialog::showEvent(event);
  if (m_tag == 1) {
    Word_Search->setFocus();
    Word_Search->selectAll();
  } else {
    DBGrid1->setFocus();
  }
}

}  // namespace forms
