// The bottom bar pnlSelecaoRomaneios shared by the screen's two tabs: "Selecionar
// Todos", "Desmarcar Todos" and "Inverter Seleção" (shown only while the
// worksheet tab is active), "Expandir Ítens" and "Retrair Ítens" (acting on
// the worksheet, or on the history view while the history tab is active) and
// "Exportar para Excel" (always the worksheet grid), each a picture with its
// hint as tooltip, and at the right "N de M selecionados" (shown only while
// the worksheet tab is active), with a status line before it for what the
// screen's last command did and, while the company has a minimum margin,
// "N abaixo da margem mínima". Errors of a command are
// shown through the user-interface services, as an error leaving a click.
//
//   auto* bar = new pricing::WorksheetButtonBar(*grdPlanilha, this);
//   bar->setHistoryExpander([&](bool expand) { expand ? viewHistorico->expandAll() : viewHistorico->collapseAll(); });
//   bar->setWorksheetTabActive(pcPrincipal->currentWidget() == tbsPlanilha);
#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QToolButton;

namespace pricing {

enum class BarIcon;
class WorksheetGrid;
class WorksheetMarginFloorCount;
class WorksheetSelectionCount;

class WorksheetButtonBar : public QWidget {
  Q_OBJECT

 public:
  explicit WorksheetButtonBar(WorksheetGrid& grid, QWidget* parent = nullptr);

  // Shows or hides the three selection buttons; expanding follows the tab.
  void setWorksheetTabActive(bool active);
  bool worksheetTabActive() const { return m_worksheetTabActive; }
  void setHistoryExpander(std::function<void(bool expand)> expander) { m_historyExpander = std::move(expander); }

  QToolButton* b_SelecionarTodos() const { return m_selectAll; }
  QToolButton* b_DesmarcarTodos() const { return m_selectNone; }
  QToolButton* b_InverterSelecao() const { return m_invert; }
  QToolButton* b_Expandir() const { return m_expand; }
  QToolButton* b_Retrair() const { return m_collapse; }
  QToolButton* btnExportaExcel() const { return m_export; }
  // "N de M selecionados": the worksheet's filtered rows and the ticked ones among them.
  QLabel* lblSelecionados() const { return m_selected; }
  // A status line beside the count ("Atualização 42 desfeita"); empty hides it.
  QLabel* lblStatus() const { return m_status; }
  void showStatus(const QString& text);
  // "N abaixo da margem mínima": filtered rows whose Marg.Aj. is below the
  // grid's minimum margin; hidden while there is none.
  QLabel* lblAbaixoMargemMinima() const { return m_belowMinimum; }

  void b_SelecionarTodosClick();
  void b_DesmarcarTodosClick();
  void b_InverterSelecaoClick();
  void b_ExpandirClick();
  void b_RetrairClick();
  void btnExportaExcelClick();

 private:
  QToolButton* addButton(const char* name, const char* hint, BarIcon icon);
  void run(const std::function<void()>& command);
  void updateFloorLabel();

  WorksheetGrid& m_grid;
  QToolButton* m_selectAll;
  QToolButton* m_selectNone;
  QToolButton* m_invert;
  QToolButton* m_expand;
  QToolButton* m_collapse;
  QToolButton* m_export;
  WorksheetSelectionCount* m_count;
  QLabel* m_selected;
  QLabel* m_status;
  WorksheetMarginFloorCount* m_floorCount;
  QLabel* m_belowMinimum;
  bool m_worksheetTabActive = true;
  std::function<void(bool)> m_historyExpander;
};

}  // namespace pricing
