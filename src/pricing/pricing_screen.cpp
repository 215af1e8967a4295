// The pricing screen's controls and their wiring: the inherited toolbar with
// only "&Localiza" and "&Sair" left, the page control with the worksheet tab
// (parameters bar, worksheet grid, bottom bar) and the history tab's period.
#include "pricing/pricing_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "dataaccess/mem_table.h"
#include "dataaccess/query.h"
#include "forms/date_edit.h"
#include "forms/num_edit.h"
#include "forms/search_dialogs.h"
#include "formula/workbook.h"
#include "pricing/dependent_table_pass.h"
#include "pricing/history_grid.h"
#include "pricing/last_application.h"
#include "pricing/margin_edit.h"
#include "pricing/pass_progress_window.h"
#include "pricing/price_formula_loading.h"
#include "pricing/pricing_history.h"
#include "pricing/pricing_screen_guard.h"
#include "pricing/worksheet_fields.h"
#include "pricing/worksheet_grid.h"
#include "pricing/worksheet_grid_bar.h"
#include "pricing/worksheet_grid_columns.h"
#include "session/user_interface.h"

namespace pricing {

namespace {

// Runs the global search dialog on the given statement and returns the chosen value as a double. A
// null result becomes std::nullopt, so callers can tell "nothing chosen" apart from a value.
std::optional<double> openGlobalSearch(const std::string& statement) {
  // The dialog is a global that has to exist before the first search. When it is missing, the call
  // throws std::logic_error whose message names the dialog, and no dialog is opened.
  if (forms::F_PesquisaGlobal7 == nullptr) {
    throw std::logic_error("A pesquisa global (F_PesquisaGlobal7) não foi criada.");
  }
  const QVariant result = forms::F_PesquisaGlobal7->Open(QString::fromStdString(statement), 1, 2, 3,
                                                         forms::pgStyle::pgWordSearch, QString());
  if (result.isNull()) return std::nullopt;
  return result.toDouble();
}

// Builds an integer code field: no decimals, grouped digits, right-aligned and 70 pixels wide. The
// Qt parent owns it, so nothing else deletes it.
forms::TNumEdit* codeField(const char* name, QWidget* parent) {
  auto* field = new forms::TNumEdit(parent);
  field->setObjectName(name);
  field->setDecimals(0);
  field->setShowSeparator(true);
  field->setAlignment(Qt::AlignRight);
  field->setFixedWidth(70);
  return field;
}

// Builds a flat "..." button, 24 pixels wide. With Qt::NoFocus, tabbing passes over it, so the tab
// order set at the end of createParametersBar goes straight from field to field.
QPushButton* searchButton(const char* name, QWidget* parent) {
  auto* button = new QPushButton(QString::fromUtf8("..."), parent);
  button->setObjectName(name);
  button->setFlat(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setFixedWidth(24);
  return button;
}

// Builds the bold navy caption shown beside a code field. It starts on kTextoNenhum until a
// warehouse or table is read.
QLabel* descriptionLabel(const char* name, QWidget* parent) {
  auto* label = new QLabel(QString::fromUtf8(kTextoNenhum), parent);
  label->setObjectName(name);
  // "<Nenhum>" must not be taken for markup.
  label->setTextFormat(Qt::PlainText);
  label->setStyleSheet("font-weight: bold; color: navy;");
  label->setMinimumWidth(220);
  return label;
}

}  // namespace

// Construction order matters: the worksheet table is defined and opened before its hook is set,
// and the workbook exists before the pass that takes a reference to it. The history also exists
// before createHistoryTab binds its grid to the history's two queries.
TF_PrecificacaoProdutos::TF_PrecificacaoProdutos(dataaccess::Connection& connection, QWidget* parent)
    : forms::TCF_EntryGridXE(&connection, parent),
      m_connection(connection),
      m_planilha(std::make_unique<dataaccess::MemTable>()),
      m_search(openGlobalSearch) {
  setObjectName("F_PrecificacaoProdutos");
  setWindowTitle(QString::fromUtf8(kTituloPrecificacao));
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  setWindowState(windowState() | Qt::WindowMaximized);

  MainTable->setCachedUpdates(true);
  defineWorksheetFields(*m_planilha);
  defineLastApplicationFields(*m_planilha);
  m_planilha->open();
  // cbBaseCalculo is read only when a row is posted, not here; the combo itself is created later,
  // in createWorksheetTab.
  m_planilha->setBeforePost(
      [this](dataaccess::DataSet& table) { m_margins.MemPlanilhaBeforePost(table, cbBaseCalculo->currentIndex()); });
  // The lambda reads m_search each time it runs instead of copying it now, so a dialog set later
  // by setSearchDialog also reaches the selection.
  m_selection = std::make_unique<ReferenceSelection>(
      static_cast<ReferenceSelectionControls&>(*this), connection,
      [this](const std::string& statement) { return m_search(statement); });
  m_xls = makeFormulaWorkbook();
  m_pass = std::make_unique<DependentTablePass>(connection, *m_xls, session::userInterface(), passSources());
  m_history = std::make_unique<PricingHistory>(connection);

  adjustInheritedToolbar();
  auto* layout = new QVBoxLayout(clientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  pcPrincipal = new QTabWidget(clientArea());
  pcPrincipal->setObjectName("pcPrincipal");
  layout->addWidget(pcPrincipal);
  createWorksheetTab();
  createHistoryTab();
  connectHandlers();
  // Runs after connectHandlers. chkAtualizaDerivadas is wired to QCheckBox::clicked, which Qt does
  // not emit for setChecked, so restoring the choice does not run its handler.
  restoreCascadeChoice();
  // The progress window gets the names of the price tables and the steady clock, and is a Qt child
  // of the screen.
  m_passProgress = new PassProgressWindow(priceTableNames(connection), steadyMilliseconds, this);
}

// Members such as m_planilha and m_history are destroyed after this body but before the QWidget
// base deletes its children. Without these deletes, the grids and the bar would outlive the tables
// they watch.
TF_PrecificacaoProdutos::~TF_PrecificacaoProdutos() {
  // The grids and the bar watch the tables: they go first.
  delete pnlSelecaoRomaneios;
  delete grdPlanilha;
  delete grdHistorico;
}

// An empty function falls back to openGlobalSearch, so m_search is never empty when a search runs.
void TF_PrecificacaoProdutos::setSearchDialog(SearchDialogOpen search) {
  m_search = search ? std::move(search) : SearchDialogOpen(openGlobalSearch);
}

// Hides six inherited controls. The casts give the initializer list one element type, since
// Template_Separator2 is already a QWidget pointer.
void TF_PrecificacaoProdutos::adjustInheritedToolbar() {
  for (QWidget* hidden : {static_cast<QWidget*>(btnNovo), static_cast<QWidget*>(btnAltera),
                          static_cast<QWidget*>(btnExclui), Template_Separator2, static_cast<QWidget*>(btnFiltro),
                          static_cast<QWidget*>(btnImprime)}) {
    hidden->setVisible(false);
  }
}

// Lays out a grid of three rows. Row 0 is the warehouse. Row 1 is the reference table, with the
// action buttons in column 4. Row 2 is the options, spanning five columns. Column 4 stretches,
// which pushes the actions to the right.
void TF_PrecificacaoProdutos::createParametersBar(QWidget* parent) {
  auto* bar = new QWidget(parent);
  bar->setObjectName("Panel1");
  auto* grid = new QGridLayout(bar);
  grid->setContentsMargins(4, 4, 4, 4);

  lblAlmoxarifado = new QLabel(QString::fromUtf8("Almo&xarifado"), bar);
  lblAlmoxarifado->setObjectName("lblAlmoxarifado");
  lblAlmoxarifado->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  edtAlmoxarifado = codeField("edtAlmoxarifado", bar);
  lblAlmoxarifado->setBuddy(edtAlmoxarifado);
  btnAlmoxarifado = searchButton("btnAlmoxarifado", bar);
  lblDescAlmoxarifado = descriptionLabel("lblDescAlmoxarifado", bar);

  Label1 = new QLabel(QString::fromUtf8("&Tabela de Preços (Referência)"), bar);
  Label1->setObjectName("Label1");
  Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  edtNumeroTabela = codeField("edtNumeroTabela", bar);
  Label1->setBuddy(edtNumeroTabela);
  btnPesquisaNumeroTabela = searchButton("btnPesquisaNumeroTabela", bar);
  lblTabelaPreco = descriptionLabel("lblTabelaPreco", bar);

  grid->addWidget(lblAlmoxarifado, 0, 0);
  grid->addWidget(edtAlmoxarifado, 0, 1);
  grid->addWidget(btnAlmoxarifado, 0, 2);
  grid->addWidget(lblDescAlmoxarifado, 0, 3);
  grid->addWidget(Label1, 1, 0);
  grid->addWidget(edtNumeroTabela, 1, 1);
  grid->addWidget(btnPesquisaNumeroTabela, 1, 2);
  grid->addWidget(lblTabelaPreco, 1, 3);

  auto* baseLabel = new QLabel(QString::fromUtf8("&Base de Cálculo"), bar);
  cbBaseCalculo = new QComboBox(bar);
  cbBaseCalculo->setObjectName("cbBaseCalculo");
  // Adds one item for each entry of baseCalculoTexts, in order. The cast on the next line assumes
  // that item i stands for BaseCalculo value i.
  for (std::string_view text : baseCalculoTexts) {
    cbBaseCalculo->addItem(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  }
  cbBaseCalculo->setCurrentIndex(static_cast<int>(BaseCalculo::UltimaEntrada));
  baseLabel->setBuddy(cbBaseCalculo);

  auto* mediaLabel = new QLabel(QString::fromUtf8("Média dos &últimos"), bar);
  edtMedia = new QSpinBox(bar);
  edtMedia->setObjectName("edtMedia");
  // The average covers 1 to 999 months and starts at 3. The suffix is only a space before the
  // "Meses" label.
  edtMedia->setRange(1, 999);
  edtMedia->setValue(3);
  edtMedia->setSuffix(" ");
  mediaLabel->setBuddy(edtMedia);
  auto* mesesLabel = new QLabel(QString::fromUtf8("Meses"), bar);

  auto* margemLabel = new QLabel(QString::fromUtf8("&Margem"), bar);
  edtMargem = new MarginEdit(bar);
  edtMargem->setObjectName("edtMargem");
  margemLabel->setBuddy(edtMargem);

  auto* agrupamentoLabel = new QLabel(QString::fromUtf8("A&grupamento"), bar);
  cbAgrupamento = new QComboBox(bar);
  cbAgrupamento->setObjectName("cbAgrupamento");
  // Index 0 is "Familia / Grupo" and index 1 is "Linha de Produto". The index chosen here is what
  // connectHandlers passes to the grid.
  cbAgrupamento->addItem(QString::fromUtf8("Familia / Grupo"));
  cbAgrupamento->addItem(QString::fromUtf8("Linha de Produto"));
  agrupamentoLabel->setBuddy(cbAgrupamento);

  btnAplicarMargem = new QPushButton(QString::fromUtf8("&Aplicar Margem"), bar);
  btnAplicarMargem->setObjectName("btnAplicarMargem");
  btnRecalcularMargem = new QPushButton(QString::fromUtf8("&Recalcular Ajustado"), bar);
  btnRecalcularMargem->setObjectName("btnRecalcularMargem");
  btnArredondar = new QPushButton(QString::fromUtf8("Arredo&ndar"), bar);
  btnArredondar->setObjectName("btnArredondar");
  btnArredondar->setToolTip(QString::fromUtf8(
      "Arredonda o Ajustado dos produtos selecionados a um final (,90, ,99) ou a um passo (0,05 a 1,00)"));
  btnImportarAjustados = new QPushButton(QString::fromUtf8("&Importar Ajustados"), bar);
  btnImportarAjustados->setObjectName("btnImportarAjustados");
  btnImportarAjustados->setToolTip(QString::fromUtf8(
      "Lê os preços ajustados de uma planilha (.xlsx, .xls ou .csv) com o código do produto e o preço; "
      "nada é gravado até aplicar os preços"));
  btnAplicarPrecos = new QPushButton(QString::fromUtf8("Aplicar &Preços"), bar);
  btnAplicarPrecos->setObjectName("btnAplicarPrecos");
  btnPreVisualizar = new QPushButton(QString::fromUtf8("Pré-&visualizar"), bar);
  btnPreVisualizar->setObjectName("btnPreVisualizar");
  btnPreVisualizar->setToolTip(QString::fromUtf8(
      "Mostra o que a aplicação dos preços selecionados faria nas tabelas filhas, sem gravar (Alt+V)"));
  chkAtualizaDerivadas = new QCheckBox(QString::fromUtf8("Atualizar também as tabelas derivadas das filhas"), bar);
  chkAtualizaDerivadas->setObjectName("chkAtualizaDerivadas");
  chkAtualizaDerivadas->setToolTip(QString::fromUtf8(
      "Aplicar, desfazer e pré-visualizar reprecificam também as tabelas baseadas nas filhas, nível a nível"));

  auto* options = new QHBoxLayout;
  options->addWidget(baseLabel);
  options->addWidget(cbBaseCalculo);
  options->addSpacing(12);
  options->addWidget(mediaLabel);
  options->addWidget(edtMedia);
  options->addWidget(mesesLabel);
  options->addSpacing(12);
  options->addWidget(margemLabel);
  options->addWidget(edtMargem);
  options->addSpacing(12);
  options->addWidget(agrupamentoLabel);
  options->addWidget(cbAgrupamento);
  options->addStretch(1);
  options->addWidget(btnAplicarMargem);
  options->addWidget(btnRecalcularMargem);
  options->addWidget(btnArredondar);
  grid->addLayout(options, 2, 0, 1, 5);
  // The actions on the whole selection sit at the right of the table's row,
  // which is otherwise empty: one row of buttons would not fit a laptop's
  // 1366 pixels beside the options.
  auto* actions = new QHBoxLayout;
  actions->addStretch(1);
  actions->addWidget(btnImportarAjustados);
  actions->addWidget(btnPreVisualizar);
  actions->addWidget(btnAplicarPrecos);
  actions->addWidget(chkAtualizaDerivadas);
  grid->addLayout(actions, 1, 4);
  grid->setColumnStretch(4, 1);

  // parent must already have a layout. createWorksheetTab gives tbsPlanilha its QVBoxLayout before
  // calling this, so the bar lands above the grid.
  parent->layout()->addWidget(bar);
  // Tab order: warehouse first, table second, then the options.
  setTabOrder(edtAlmoxarifado, edtNumeroTabela);
  setTabOrder(edtNumeroTabela, cbBaseCalculo);
  setTabOrder(cbBaseCalculo, edtMedia);
  setTabOrder(edtMedia, edtMargem);
  setTabOrder(edtMargem, cbAgrupamento);
}

// The parameters bar is added before the grid, so it sits on top. The grid gets stretch 1 and
// takes the remaining height.
void TF_PrecificacaoProdutos::createWorksheetTab() {
  tbsPlanilha = new QWidget(pcPrincipal);
  tbsPlanilha->setObjectName("tbsPlanilha");
  auto* layout = new QVBoxLayout(tbsPlanilha);
  layout->setContentsMargins(0, 0, 0, 0);
  createParametersBar(tbsPlanilha);
  grdPlanilha = new WorksheetGrid(*m_planilha, tbsPlanilha);
  grdPlanilha->setObjectName("grdPlanilha");
  layout->addWidget(grdPlanilha, 1);
  // The bottom bar serves both tabs: it sits under the page control.
  pnlSelecaoRomaneios = new WorksheetButtonBar(*grdPlanilha, clientArea());
  pnlSelecaoRomaneios->setObjectName("pnlSelecaoRomaneios");
  clientArea()->layout()->addWidget(pnlSelecaoRomaneios);
  pcPrincipal->addTab(tbsPlanilha, QString::fromUtf8("  Planilha de Precificação  "));
}

// Lays out the period fields Data and DataFinal, the grey undo bar and the history grid. m_history
// must already exist, because the grid is bound to its queries.
void TF_PrecificacaoProdutos::createHistoryTab() {
  tbsHistorico = new QWidget(pcPrincipal);
  tbsHistorico->setObjectName("tbsHistorico");
  auto* layout = new QVBoxLayout(tbsHistorico);
  layout->setContentsMargins(0, 0, 0, 0);

  auto* panel = new QWidget(tbsHistorico);
  panel->setObjectName("pnlHistorico");
  auto* panelLayout = new QVBoxLayout(panel);
  panelLayout->setContentsMargins(4, 4, 4, 0);
  auto* period = new QHBoxLayout;
  lblPeriodo = new QLabel(QString::fromUtf8("&Período"), panel);
  lblPeriodo->setObjectName("lblPeriodo");
  Data = new forms::TDateEdit(panel);
  Data->setObjectName("Data");
  DataFinal = new forms::TDateEdit(panel);
  DataFinal->setObjectName("DataFinal");
  lblPeriodo->setBuddy(Data);
  period->addWidget(lblPeriodo);
  period->addWidget(Data);
  period->addWidget(new QLabel(QString::fromUtf8("a"), panel));
  period->addWidget(DataFinal);
  period->addStretch(1);
  panelLayout->addLayout(period);

  auto* greyBar = new QFrame(panel);
  greyBar->setObjectName("pnlDesfazer");
  greyBar->setAutoFillBackground(true);
  // The selector names pnlDesfazer, so the grey background does not spread to the button inside
  // it.
  greyBar->setStyleSheet("QFrame#pnlDesfazer { background-color: #c0c0c0; }");
  auto* barLayout = new QHBoxLayout(greyBar);
  barLayout->setContentsMargins(2, 2, 2, 2);
  barLayout->addStretch(1);
  btnDesfazerAtualizacao = new QPushButton(QString::fromUtf8("&Desfazer Atualização"), greyBar);
  btnDesfazerAtualizacao->setObjectName("btnDesfazerAtualizacao");
  btnDesfazerAtualizacao->setStyleSheet("font-weight: bold; color: navy;");
  // With ClickFocus the undo button takes focus when clicked but is skipped by Tab.
  btnDesfazerAtualizacao->setFocusPolicy(Qt::ClickFocus);
  barLayout->addWidget(btnDesfazerAtualizacao);
  panelLayout->addWidget(greyBar);
  layout->addWidget(panel);

  grdHistorico = new HistoryGrid(m_history->Q_Historico(), m_history->Q_HistoricoProduto(), tbsHistorico);
  layout->addWidget(grdHistorico, 1);
  pcPrincipal->addTab(tbsHistorico, QString::fromUtf8("  Histórico  "));
}

// Each signal goes through a lambda to its named handler. The margin and grouping actions run
// inside runGuarded.
void TF_PrecificacaoProdutos::connectHandlers() {
  connect(btnLocaliza, &QToolButton::clicked, this, [this] { btnLocalizaClick(); });
  connect(btnAlmoxarifado, &QPushButton::clicked, this, [this] { btnAlmoxarifadoClick(); });
  connect(btnPesquisaNumeroTabela, &QPushButton::clicked, this, [this] { btnPesquisaNumeroTabelaClick(); });
  connect(edtAlmoxarifado, &forms::TNumEdit::exited, this, [this] { edtAlmoxarifadoExit(); });
  connect(edtNumeroTabela, &forms::TNumEdit::exited, this, [this] { edtNumeroTabelaExit(); });

  // QComboBox::activated fires only for a user choice, not for setCurrentIndex, so a change made
  // in code does not regroup the grid.
  connect(cbAgrupamento, &QComboBox::activated, this,
          [this](int index) { runGuarded([&] { grdPlanilha->cbAgrupamentoPropertiesCloseUp(index); }); });

  connect(pcPrincipal, &QTabWidget::currentChanged, this, [this] { pcPrincipalChange(); });
  // Only the kBandUltimaAtualizacao band triggers a read; other bands that show are ignored.
  connect(grdPlanilha, &WorksheetGrid::bandAboutToShow, this, [this](int band) {
    if (band == kBandUltimaAtualizacao) readLastApplicationsBand();
  });
  // The bottom bar's expand and collapse act on the history grid, even though the bar was built
  // over the worksheet grid.
  pnlSelecaoRomaneios->setHistoryExpander([this](bool expand) {
    if (expand) {
      grdHistorico->expandAll();
    } else {
      grdHistorico->collapseAll();
    }
  });
  connect(btnAplicarPrecos, &QPushButton::clicked, this, [this] { btnAplicarPrecosClick(); });
  connect(btnImportarAjustados, &QPushButton::clicked, this, [this] { btnImportarAjustadosClick(); });
  connect(btnPreVisualizar, &QPushButton::clicked, this, [this] { btnPreVisualizarClick(); });
  connect(btnArredondar, &QPushButton::clicked, this, [this] { btnArredondarClick(); });
  connect(chkAtualizaDerivadas, &QCheckBox::clicked, this,
          [this](bool checked) { chkAtualizaDerivadasClick(checked); });
  connect(btnDesfazerAtualizacao, &QPushButton::clicked, this, [this] { btnDesfazerAtualizacaoClick(); });
  // The margin is applied to the grid's filtered records with the current basis. When the outcome
  // is MarginNotInformed, focus goes back to the margin field so the user can type one.
  connect(btnAplicarMargem, &QPushButton::clicked, this, [this] {
    runGuarded([&] {
      const MarginOutcome outcome =
          m_margins.btnAplicarMargemClick(*m_planilha, grdPlanilha->filteredRecords(), cbBaseCalculo->currentIndex(),
                                          edtMargem->value(), session::userInterface());
      if (outcome == MarginOutcome::MarginNotInformed) edtMargem->setFocus();
    });
  });
  connect(btnRecalcularMargem, &QPushButton::clicked, this, [this] {
    runGuarded([&] {
      m_margins.btnRecalcularMargemClick(*m_planilha, grdPlanilha->filteredRecords(), session::userInterface());
    });
  });
  // The column names move from QString to std::string, and the current basis index goes with them.
  connect(grdPlanilha, &WorksheetGrid::focusedColumnChanged, this,
          [this](const QString& previousColumn, const QString& column) {
            runGuarded([&] {
              m_margins.viewPlanilhaFocusedItemChanged(*m_planilha, previousColumn.toStdString(),
                                                       column.toStdString(), cbBaseCalculo->currentIndex());
            });
          });
  connect(grdPlanilha, &WorksheetGrid::marginEditValueChanged, this,
          [this] { m_margins.viewPlanilhaMARGEMPropertiesEditValueChanged(); });
  connect(grdPlanilha, &WorksheetGrid::adjustedEditValueChanged, this,
          [this] { m_margins.viewPlanilhaAJUSTADOPropertiesEditValueChanged(); });
}

}  // namespace pricing
