// The global search dialog: a pick list over any SELECT statement.
//
//   QVariant code = F_PesquisaGlobal7->Open(sql, 1, 2, 3, pgStyle::pgWordSearch, {});
//   if (code.isNull()) return;   // cancelled, nothing confirmed, or the statement failed
//
// Open shows the statement's rows modally in a read-only grid and returns
// column ResultField (1-based) of the row the user confirms. In the
// pgWordSearch style the user narrows the rows by one column with a
// comparison ("Iniciado", "Contendo", "=", ...) and a typed value, compared in
// upper case, lower case or as typed; the value always travels as a bind
// parameter. Clicking a column title sorts by that column (ascending, the
// search kept). A search that leaves exactly one row confirms it at once.
// A column named ROWID is neither shown nor offered for the search.
//
// Keys: Enter in the search box searches (then the grid gets the focus unless
// two or more rows matched); Enter elsewhere and a double click on the grid
// confirm; Esc cancels; F3 searches in the pgWordSearch style.
//
// Errors of the database (opening, searching, sorting) are shown through the
// user-interface services with their own text; the dialog stays open. An
// error when Open first runs the statement is shown the same way and Open
// returns null without showing the dialog.
//
// Every search and sort re-runs the statement and reads all its rows into
// memory; the grid's model reads them in place.
//
// TF_PesquisaGlobal7 and TF_PesquisaGlobalXE are the two module-wide classes
// (search_dialogs.h has their instances); they behave alike.
#pragma once

#include <QDialog>
#include <QVariant>

#include <memory>

class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolButton;

namespace dataaccess {
class Connection;
class Query;
}  // namespace dataaccess

namespace forms {

class DataGrid;
class DataSetModel;

enum class pgStyle { pgSingle, pgWordSearch };

class SearchDialog : public QDialog {
  Q_OBJECT

 public:
  // connection: the session's main connection (may be set later).
  explicit SearchDialog(dataaccess::Connection* connection, QWidget* parent = nullptr);
  ~SearchDialog() override;

  void setConnection(dataaccess::Connection* connection);

  QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                const QString& OrderField);

  // Open in three steps, for callers that drive the dialog themselves (tests):
  // prepareOpen builds the statement, opens it (throws dataaccess::Error) and
  // sets up the lists; after the dialog closed, confirmedValue gives Open's
  // result; closeResult closes the rows.
  void prepareOpen(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                   const QString& OrderField);
  QVariant confirmedValue() const;
  void closeResult();

  // 1 while the search panel is active (pgWordSearch), 0 otherwise.
  int tag() const { return m_tag; }
  dataaccess::Query& query() const { return *m_query; }

  QToolButton* B_OK;
  QToolButton* B_Cancela;
  QWidget* ToolButton2;
  QToolButton* B_Localiza;
  QToolButton* B_Tabela;
  QFrame* Panel1;
  QComboBox* ComboBox1;
  QComboBox* ComboBox2;
  QLineEdit* Word_Search;
  QRadioButton* RadioMaiuscula;
  QRadioButton* RadioMinuscula;
  QRadioButton* RadioIdentico;
  DataGrid* DBGrid1;
  DataSetModel* DataSource1;
  QMenu* PopupMenu1;
  QAction* Pesquisar1;
  QAction* OK1;
  QAction* Cancela1;
  QMenu* PopupMenu2;
  QAction* Localizar1;

 public slots:
  void B_OKClick();
  void B_CancelaClick();
  void B_LocalizaClick();
  void DBGrid1DblClick();
  void DBGrid1TitleClick(int column);
  void Pesquisar1Click();
  void OK1Click();
  void Cancela1Click();
  void Localizar1Click();
  void Word_SearchChange();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  enum class SearchOutcome { Failed, NoRow, OneRow, SeveralRows };

  void createControls();
  void createMenus();
  SearchOutcome search();
  void reopen();
  void cdsMainAfterOpen();
  void selectFirstRow();
  // Runs a step of a slot; a failure is shown with its own text.
  template <typename Step>
  bool guarded(Step&& step);

  std::unique_ptr<dataaccess::Query> m_query;
  int m_tag = 0;
  int m_resultField = 1;
};

class TF_PesquisaGlobal7 : public SearchDialog {
  Q_OBJECT

 public:
  using SearchDialog::SearchDialog;
};

class TF_PesquisaGlobalXE : public SearchDialog {
  Q_OBJECT

 public:
  using SearchDialog::SearchDialog;
};

}  // namespace forms
