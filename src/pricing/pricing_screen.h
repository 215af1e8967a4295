// TF_PrecificacaoProdutos, the product-pricing screen ("Precificação
// Produtos"): a grid-entry screen with two tabs, the pricing worksheet and the
// pricing history. On the worksheet tab the user picks a warehouse and a
// reference price table, the basis of calculation and the months of sales,
// and "&Localiza" loads one row per product into MemPlanilha, shown by the
// worksheet grid grouped by family and group.
//
// The screen is split by concern: the layout (pricing_screen.cpp), the show
// steps (pricing_screen_show.cpp), the warehouse and table fields
// (pricing_screen_selection.cpp, rules in reference_selection.h), the load
// (pricing_screen_load.cpp, rules in worksheet_loader.h), applying prices and
// the dependent-table pass (pricing_screen_apply.cpp, rules in
// price_application.h and dependent_table_pass.h), its preview
// (pricing_screen_preview.cpp, rules in cascade_preview.h) and the history tab
// (pricing_screen_history.cpp, rules in pricing_history.h). Opening it for
// the host is screen_opening.h.
//
// Every handler is safe to call from a Qt slot: errors are shown through the
// user-interface services with their own text and end the handler.
#pragma once

#include <QPointer>
#include <memory>

#include "forms/entry_grid_form.h"
#include "pricing/dependent_table_pass.h"
#include "pricing/margin_edit.h"
#include "pricing/margin_rules.h"
#include "pricing/price_ending.h"
#include "pricing/reference_selection.h"
#include "pricing/screen_caption.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace dataaccess {
class MemTable;
}

namespace forms {
class TDateEdit;
class TNumEdit;
}  // namespace forms

namespace formula {
class Workbook;
}

namespace session {
class UserInterface;
}

namespace pricing {

class CascadePreviewDialog;
class HistoryGrid;
class PricingHistory;
struct ListedProduct;
class PassProgressWindow;
class WorksheetButtonBar;
class WorksheetGrid;

class TF_PrecificacaoProdutos : public forms::TCF_EntryGridXE, private ReferenceSelectionControls {
  Q_OBJECT

 public:
  explicit TF_PrecificacaoProdutos(dataaccess::Connection& connection, QWidget* parent = nullptr);
  ~TF_PrecificacaoProdutos() override;

  // Replaces the search dialog (F_PesquisaGlobal7 by default), for tests.
  void setSearchDialog(SearchDialogOpen search);

  // Handlers, each also reachable from its control.
  void FormShow();
  void btnLocalizaClick();
  void btnAlmoxarifadoClick();
  void edtAlmoxarifadoExit();
  void btnPesquisaNumeroTabelaClick();
  void edtNumeroTabelaExit();
  void btnAplicarPrecosClick();
  // "Importar Ajustados": adjusted prices from a .xlsx, .xls or .csv file set
  // and tick their worksheet rows, with a report (pricing_screen_import.cpp,
  // rules in adjusted_price_import.h); writes nothing.
  void btnImportarAjustadosClick();
  // "Pré-visualizar": the cascade preview of the selected rows in a dialog
  // (pricing_screen_preview.cpp); writes nothing.
  void btnPreVisualizarClick();
  // "Arredondar": the selected rows' "Ajustado" rounded by the rule chosen in
  // its dialog, which opens on the user's last rule (pricing_screen_rounding.cpp).
  void btnArredondarClick();
  // "Atualizar também as tabelas derivadas das filhas": the apply, the undo
  // and the preview price every level below the reference table; the choice
  // is remembered for the database user (pricing_screen_cascade.cpp).
  void chkAtualizaDerivadasClick(bool checked);
  // The open preview dialog; null when none is open.
  CascadePreviewDialog* previewDialog() const;
  // The window that follows the dependent-table pass of an apply or an undo;
  // its clock can be replaced (tests).
  PassProgressWindow* passProgressWindow() const { return m_passProgress; }
  bool ExisteAjustadoZerado();
  int ContaSelecionados();
  void btnDesfazerAtualizacaoClick();
  int ContaHistoricoSelecionado();
  void pcPrincipalChange();

  // The dependent-table pass and the formula evaluation it runs.
  void AtualizaTabelasFilhas(double sequencialTabelaBase);
  void AtualizaPrecosTabela(formula::Workbook& workbook, const ListedProduct& row);
  void DefineNomesPlanilha(formula::Workbook& workbook);
  void AdicionaNome(formula::Workbook& workbook, int sheetIndex, const std::string& name, const std::string& column,
                    int row, int labelColumn, const std::string& formula, double value);
  void CarregaVariaveis(formula::Workbook& workbook, const ListedProduct& row);

  // Screen state.
  double vEmpresaAlmoxarifado() const { return m_selection->vEmpresaAlmoxarifado(); }
  double vSequencialTabelaPreco() const { return m_selection->vSequencialTabelaPreco(); }
  bool vFormulaValida() const { return m_selection->vFormulaValida(); }
  bool Alteracao() const { return m_margins.Alteracao(); }
  WorksheetMargins& margins() { return m_margins; }
  dataaccess::Query& Q_TabelaPreco() const { return m_selection->Q_TabelaPreco(); }
  dataaccess::MemTable& MemPlanilha() const { return *m_planilha; }
  // The load is running (the grid shows its waiting text).
  bool loading() const { return m_loading; }

  // The pass keeps vAtualizouFilha, tabela_preco and vid_ajuste_preco.
  DependentTablePass& pass() const { return *m_pass; }
  formula::Workbook& XLS() const { return *m_xls; }
  PricingHistory& history() const { return *m_history; }

  QTabWidget* pcPrincipal;
  QWidget* tbsPlanilha;
  QWidget* tbsHistorico;

  QLabel* lblAlmoxarifado;
  forms::TNumEdit* edtAlmoxarifado;
  QPushButton* btnAlmoxarifado;
  QLabel* lblDescAlmoxarifado;
  QLabel* Label1;
  forms::TNumEdit* edtNumeroTabela;
  QPushButton* btnPesquisaNumeroTabela;
  QLabel* lblTabelaPreco;
  QComboBox* cbBaseCalculo;
  QSpinBox* edtMedia;
  MarginEdit* edtMargem;
  QComboBox* cbAgrupamento;
  QPushButton* btnAplicarMargem;
  QPushButton* btnRecalcularMargem;
  QPushButton* btnArredondar;
  QPushButton* btnImportarAjustados;
  QPushButton* btnAplicarPrecos;
  QPushButton* btnPreVisualizar;
  QCheckBox* chkAtualizaDerivadas;
  WorksheetGrid* grdPlanilha;
  WorksheetButtonBar* pnlSelecaoRomaneios;

  QLabel* lblPeriodo;
  forms::TDateEdit* Data;
  forms::TDateEdit* DataFinal;
  QPushButton* btnDesfazerAtualizacao;
  HistoryGrid* grdHistorico;

 protected:
  void showEvent(QShowEvent* event) override;
  // Asks before adjustments not yet applied are lost (pricing_screen_leaving.cpp).
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // What the pass and the preview read from the screen.
  DependentTablePassSources passSources();

  // Layout (pricing_screen.cpp).
  void createParametersBar(QWidget* parent);
  void createWorksheetTab();
  void createHistoryTab();
  void adjustInheritedToolbar();
  void connectHandlers();

  // Show steps (pricing_screen_show.cpp).
  void fillDefaultWarehouse();
  void focoInicial();

  // Load (pricing_screen_load.cpp).
  void loadWorksheetGrid();
  // The minimum margin of the loaded warehouse's company, from the
  // installation settings, marks the grid's rows below it.
  void applyMinimumMargin();

  // Rounding (pricing_screen_rounding.cpp).
  void roundSelected(const PriceEndingRule& rule);
  // The band "Última Atualização" of the loaded worksheet, read once it shows.
  void readLastApplicationsBand();

  // The cascade choice as the user left it (pricing_screen_cascade.cpp).
  void restoreCascadeChoice();

  // History search (pricing_screen_history.cpp).
  void searchHistory();

  // ReferenceSelectionControls over the widgets (pricing_screen_selection.cpp).
  std::string almoxarifadoText() const override;
  void setAlmoxarifadoValue(double value) override;
  void setAlmoxarifadoText(const std::string& text) override;
  std::string numeroTabelaText() const override;
  void setNumeroTabelaText(const std::string& text) override;
  void setDescAlmoxarifado(const std::string& caption) override;
  std::string tabelaPrecoCaption() const override;
  void setTabelaPreco(const std::string& caption) override;
  void focusAlmoxarifado() override;
  void focusNumeroTabela() override;

  dataaccess::Connection& m_connection;
  std::unique_ptr<dataaccess::MemTable> m_planilha;
  WorksheetMargins m_margins;
  SearchDialogOpen m_search;
  std::unique_ptr<ReferenceSelection> m_selection;
  std::unique_ptr<formula::Workbook> m_xls;
  std::unique_ptr<DependentTablePass> m_pass;
  std::unique_ptr<PricingHistory> m_history;
  bool m_loading = false;
  double m_tabelaCarregada = 0;           // the reference table of the loaded worksheet
  bool m_ultimaAtualizacaoLida = false;   // its band holds the latest applications
  QPointer<CascadePreviewDialog> m_previewDialog;
  PassProgressWindow* m_passProgress = nullptr;
};

}  // namespace pricing
