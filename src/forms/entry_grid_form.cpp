// The base entry screen: toolbar buttons, main and company queries, popup
// menu and the button rule.
#include "forms/entry_grid_form.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

#include "dataaccess/query.h"
#include "forms/filter_bar.h"

namespace forms {
namespace {

// Children first in creation order, depth first: the order in which the
// screen's components were made.
TFilterBar* firstFilterBar(const QObject& owner) {
  // This is a pre-order walk over all QObject children, not only widgets. A bar nested inside an
  // earlier child wins over a bar that is a later direct child, and any further bars are ignored.
  for (QObject* child : owner.children()) {
    if (auto* bar = qobject_cast<TFilterBar*>(child)) return bar;
    if (TFilterBar* inner = firstFilterBar(*child)) return inner;
  }
  return nullptr;
}

// The item is added to the menu only, and WidgetShortcut ties its key to that widget's focus, so
// the key sequence is only displayed in the menu.
QAction* menuItem(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& shortcut) {
  auto* action = menu->addAction(caption);
  action->setObjectName(name);
  action->setShortcut(shortcut);
  action->setShortcutContext(Qt::WidgetShortcut);
  return action;
}

QAction* menuSeparator(QMenu* menu, const QString& name) {
  QAction* separator = menu->addSeparator();
  separator->setObjectName(name);
  return separator;
}

}  // namespace

TCF_EntryGridXE::TCF_EntryGridXE(dataaccess::Connection* connection, QWidget* parent)
    : TCF_Global_FormXE(parent),
      MainTable(std::make_unique<dataaccess::Query>()),
      qryEmpresa(std::make_unique<dataaccess::Query>()) {
  // Every MainTable handler ends in HabilitaBotoes, which dereferences the buttons and popup
  // items, so both must exist before MainTable can first open.
  createButtons();
  createPopupMenu();

  MainTable->setConnection(connection);
  // The lambdas call the virtual hooks, so a derived screen's overrides run whenever the table
  // opens, posts or deletes.
  MainTable->setAfterOpen([this](dataaccess::DataSet& dataSet) { MainTableAfterOpen(dataSet); });
  MainTable->setAfterPost([this](dataaccess::DataSet& dataSet) { MainTableAfterPost(dataSet); });
  MainTable->setAfterDelete([this](dataaccess::DataSet& dataSet) { MainTableAfterDelete(dataSet); });

  qryEmpresa->setConnection(connection);
  qryEmpresa->sql().add("SELECT codigo_empresa,");
  qryEmpresa->sql().add("       uf,");
  // to_char with mask '09' writes the code with at least two digits (5 gives 05) inside the
  // parentheses, ahead of the company name.
  qryEmpresa->sql().add("       '('||to_char(codigo_empresa,'09')||') '||razao_social razao_social,");
  qryEmpresa->sql().add("       razao_social desc_empresa_faturamento,");
  qryEmpresa->sql().add("       nome_fantasia");
  qryEmpresa->sql().add("  FROM zepra_fis.empresa");
  // Only companies for which the permission function returns 1 are listed.
  qryEmpresa->sql().add(" WHERE zepra.permissao_empresa(codigo_empresa) = 1");
  qryEmpresa->sql().add(" ORDER BY razao_social");
}

TCF_EntryGridXE::~TCF_EntryGridXE() = default;

// The order of the add calls is the left-to-right order of the buttons, after the separators the
// base constructor already placed in ToolBar1.
void TCF_EntryGridXE::createButtons() {
  const ToolBarStrip& strip = toolBarStrip();
  auto add = [&](const QString& name, const QString& caption, const QString& hint, QStyle::StandardPixmap glyph) {
    QToolButton* button = createSpeedButton(ToolBar1, name, caption, hint, glyph);
    addToolBarItem(strip, button);
    return button;
  };
  btnNovo = add(QStringLiteral("btnNovo"), QStringLiteral("&Novo"), QStringLiteral("Cria um novo registro"),
                QStyle::SP_FileIcon);
  btnAltera = add(QStringLiteral("btnAltera"), QStringLiteral("&Altera"), QStringLiteral("Altera o registro corrente"),
                  QStyle::SP_FileDialogDetailedView);
  btnExclui = add(QStringLiteral("btnExclui"), QStringLiteral("&Exclui"), QStringLiteral("Exclui o registro corrente"),
                  QStyle::SP_TrashIcon);
  Template_Separator2 = createToolSeparator(ToolBar1, QStringLiteral("Template_Separator2"), 8);
  addToolBarItem(strip, Template_Separator2);
  btnLocaliza = add(QStringLiteral("btnLocaliza"), QStringLiteral("&Localiza"), QStringLiteral("Localiza um registro"),
                    QStyle::SP_FileDialogContentsView);
  btnPesquisa = add(QStringLiteral("btnPesquisa"), QStringLiteral("&Pesquisa"), QStringLiteral("Localiza um registro"),
                    QStyle::SP_FileDialogContentsView);
  btnPesquisa->setVisible(false);
  btnFiltro = add(QStringLiteral("btnFiltro"), QStringLiteral("&Filtro"), QStringLiteral("Filtra os dados"),
                  QStyle::SP_FileDialogListView);
  btnImprime = add(QStringLiteral("btnImprime"), QStringLiteral("&Imprime"),
                   QStringLiteral("Imprime relatório de conferência"), QStyle::SP_DriveFDIcon);
  Template_Separator3 = createToolSeparator(ToolBar1, QStringLiteral("Template_Separator3"), 8);
  addToolBarItem(strip, Template_Separator3);
  btnSair = add(QStringLiteral("btnSair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"),
                QStyle::SP_DialogCloseButton);
  // btnSair is the only button wired here; the others do nothing when clicked until a derived
  // screen connects them.
  connect(btnSair, &QToolButton::clicked, this, &TCF_EntryGridXE::btnSairClick);

  // cxButton1 is parented to Panel_ToolBar and goes straight into the strip's row, not through
  // addToolBarItem like the buttons above.
  cxButton1 = new QToolButton(Panel_ToolBar);
  cxButton1->setObjectName(QStringLiteral("cxButton1"));
  cxButton1->setFixedWidth(38);
  cxButton1->setVisible(false);
  strip.row->addWidget(cxButton1);
}

void TCF_EntryGridXE::createPopupMenu() {
  Main_PopupMenu = new QMenu(this);
  Main_PopupMenu->setObjectName(QStringLiteral("Main_PopupMenu"));
  Novo1 = menuItem(Main_PopupMenu, QStringLiteral("Novo1"), QStringLiteral("&Novo"), QKeySequence(Qt::Key_Insert));
  Altera1 = menuItem(Main_PopupMenu, QStringLiteral("Altera1"), QStringLiteral("&Altera"),
                     QKeySequence(Qt::ALT | Qt::Key_Return));
  Exclui1 = menuItem(Main_PopupMenu, QStringLiteral("Exclui1"), QStringLiteral("&Exclui"),
                     QKeySequence(Qt::CTRL | Qt::Key_Delete));
  N3 = menuSeparator(Main_PopupMenu, QStringLiteral("N3"));
  Localizar = menuItem(Main_PopupMenu, QStringLiteral("Localizar"), QStringLiteral("Localizar"), QKeySequence(Qt::Key_F9));
  LimparFiltro = menuItem(Main_PopupMenu, QStringLiteral("LimparFiltro"), QStringLiteral("Limpar Filtro"),
                          QKeySequence(Qt::Key_F10));
  N1 = menuSeparator(Main_PopupMenu, QStringLiteral("N1"));
  Imprime1 = menuItem(Main_PopupMenu, QStringLiteral("Imprime1"), QStringLiteral("&Imprime"),
                      QKeySequence(Qt::CTRL | Qt::Key_P));
  N2 = menuSeparator(Main_PopupMenu, QStringLiteral("N2"));
  Sair1 = menuItem(Main_PopupMenu, QStringLiteral("Sair1"), QStringLiteral("&Sair"), QKeySequence(Qt::CTRL | Qt::Key_F4));
}

void TCF_EntryGridXE::HabilitaBotoes() {
  // btnNovo follows notInsert alone, whatever MainTable holds. Example: an open table with no rows
  // disables Altera, Exclui and Imprime; with rows and notDelete set, only Exclui stays disabled.
  btnNovo->setEnabled(!notInsert);
  const bool hasRows = MainTable->active() && !MainTable->isEmpty();
  // A button hidden by the screen keeps whatever state it has.
  auto follow = [this](QToolButton* button, bool enabled) {
    // isVisibleTo(this) rather than isVisible, so the rule also holds before the screen itself is
    // shown, e.g. when MainTable opens in the derived constructor.
    if (button->isVisibleTo(this)) button->setEnabled(enabled);
  };
  follow(btnAltera, hasRows);
  follow(btnExclui, hasRows && !notDelete);
  follow(btnImprime, hasRows);
  // Popup items copy their button's final state, so an item whose button is hidden takes whatever
  // state that button was left in.
  Novo1->setEnabled(btnNovo->isEnabled());
  Altera1->setEnabled(btnAltera->isEnabled());
  Exclui1->setEnabled(btnExclui->isEnabled());
  Imprime1->setEnabled(btnImprime->isEnabled());
}

void TCF_EntryGridXE::FormCreate() {
  // showEvent calls this on every show; the flag stops the filter items from being recomputed
  // after the first.
  if (m_created) return;
  m_created = true;
  Localizar->setVisible(AssociaMenuFiltro());
  // LimparFiltro copies Localizar's own visible flag, so both items show or hide together.
  LimparFiltro->setVisible(Localizar->isVisible());
}

bool TCF_EntryGridXE::AssociaMenuFiltro() {
  TFilterBar* bar = firstFilterBar(*this);
  if (bar == nullptr) return false;
  // These are signal-to-signal connections: triggering an item emits the bar's signal and reaches
  // the same handlers as its buttons. UniqueConnection stops a repeated call from connecting
  // twice, which would run those handlers twice.
  connect(Localizar, &QAction::triggered, bar, &TFilterBar::locateRequested, Qt::UniqueConnection);
  connect(LimparFiltro, &QAction::triggered, bar, &TFilterBar::clearFilterRequested, Qt::UniqueConnection);
  return true;
}

void TCF_EntryGridXE::btnSairClick() { close(); }

void TCF_EntryGridXE::MainTableAfterOpen(dataaccess::DataSet&) { HabilitaBotoes(); }

void TCF_EntryGridXE::MainTableAfterPost(dataaccess::DataSet&) { HabilitaBotoes(); }

void TCF_EntryGridXE::MainTableAfterDelete(dataaccess::DataSet&) { HabilitaBotoes(); }

void TCF_EntryGridXE::showEvent(QShowEvent* event) {
  // FormCreate runs before the base show handling, so on the first show the derived constructor
  // has finished and any filter bar it made can be found.
  FormCreate();
  TCF_Global_FormXE::showEvent(event);
}

}  // namespace forms
