// TCF_EntryGridXE: the base of the suite's grid entry screens.
//
// What a derived screen gets and may change (everything below is public or
// protected and named as the screen definitions name it):
//
//   Toolbar buttons in ToolBar1, left to right (QToolButton, flat, 65 x 26):
//     btnNovo "&Novo", btnAltera "&Altera", btnExclui "&Exclui",
//     Template_Separator2, btnLocaliza "&Localiza", btnPesquisa "&Pesquisa"
//     (hidden), btnFiltro "&Filtro", btnImprime "&Imprime",
//     Template_Separator3, btnSair "&Sair" (closes the screen).
//     A derived screen hides the ones it does not use (setVisible(false)) and
//     connects its own handlers to clicked(), e.g.
//       connect(btnLocaliza, &QToolButton::clicked, this, &MyScreen::btnLocalizaClick);
//     cxButton1 at the right of the strip is hidden.
//
//   MainTable: a query on the connection given to the constructor, without
//     SQL. Give it SQL (and cached updates) in the derived constructor. Its
//     after-open, after-post and after-delete handlers run the virtual
//     MainTableAfterOpen/AfterPost/AfterDelete, which run HabilitaBotoes;
//     override them to add behaviour and call the base version. Do not
//     replace MainTable's handlers themselves.
//   qryEmpresa: the companies the connected user may use; never opened here.
//
//   notInsert / notDelete: set before MainTable is first opened to disable
//     "&Novo" / keep "&Exclui" disabled. notUpdate has no effect.
//
//   HabilitaBotoes(): enables the buttons from MainTable's rows (and the
//     popup items follow their buttons).
//
//   Main_PopupMenu with Novo1, Altera1, Exclui1, Localizar, LimparFiltro,
//     Imprime1, Sair1: not attached to any control, so its shortcuts are
//     shown but do not fire.
//
//   FormCreate(): runs once, when the screen is first shown (after the
//     derived constructor has created its controls): Localizar and
//     LimparFiltro are visible only when the screen owns a TFilterBar
//     (AssociaMenuFiltro).
//
//   clientArea() (from TCF_Global_FormXE): put the screen's own controls
//     there (give it a layout). Enter acts as Tab on them.
#pragma once

#include <memory>

#include "forms/global_form.h"

class QAction;
class QMenu;
class QToolButton;

namespace dataaccess {
class Connection;
class DataSet;
class Query;
}  // namespace dataaccess

namespace forms {

class TCF_EntryGridXE : public TCF_Global_FormXE {
  Q_OBJECT

 public:
  // connection: the session's main connection; the queries are bound to it.
  explicit TCF_EntryGridXE(dataaccess::Connection* connection, QWidget* parent = nullptr);
  ~TCF_EntryGridXE() override;

  bool notInsert = false;
  bool notUpdate = false;
  bool notDelete = false;

  void HabilitaBotoes();
  // Runs once; later calls do nothing.
  void FormCreate();
  // Hooks the popup's filter items to the first filter bar the screen owns;
  // false when it owns none.
  bool AssociaMenuFiltro();

  QToolButton* btnNovo;
  QToolButton* btnAltera;
  QToolButton* btnExclui;
  QWidget* Template_Separator2;
  QToolButton* btnLocaliza;
  QToolButton* btnPesquisa;
  QToolButton* btnFiltro;
  QToolButton* btnImprime;
  QWidget* Template_Separator3;
  QToolButton* btnSair;
  QToolButton* cxButton1;

  std::unique_ptr<dataaccess::Query> MainTable;
  std::unique_ptr<dataaccess::Query> qryEmpresa;

  QMenu* Main_PopupMenu;
  QAction* Novo1;
  QAction* Altera1;
  QAction* Exclui1;
  QAction* N3;
  QAction* Localizar;
  QAction* LimparFiltro;
  QAction* N1;
  QAction* Imprime1;
  QAction* N2;
  QAction* Sair1;

 public slots:
  void btnSairClick();

 protected:
  virtual void MainTableAfterOpen(dataaccess::DataSet& dataSet);
  virtual void MainTableAfterPost(dataaccess::DataSet& dataSet);
  virtual void MainTableAfterDelete(dataaccess::DataSet& dataSet);

  void showEvent(QShowEvent* event) override;

 private:
  void createButtons();
  void createPopupMenu();

  bool m_created = false;
};

}  // namespace forms
