// The worksheet grid grdPlanilha with its banded view viewPlanilha: the widget
// the pricing screen embeds on its worksheet tab. It shows the in-memory
// worksheet (MemPlanilha) in five bands, "Produto" fixed at the left edge and
// "Preços" fixed at the right while "Estoque", "Compras" and "Vendas" scroll;
// three views over one grouped model and one selection model, kept in step.
// A sixth, read-only band, "Última Atualização", scrolls after "Vendas" and is
// hidden until the user shows it.
// On a narrow screen (1366 pixels) "Preços" scrolls with the middle bands, so
// that these keep room for their columns; "Produto" stays fixed.
//
// Usage by the screen:
//
//   auto* grdPlanilha = new pricing::WorksheetGrid(memPlanilha, this);
//   // loading (btnLocalizaClick): frozen, with the waiting text, table detached
//   grdPlanilha->beginUpdate();
//   ... empty and fill memPlanilha ...
//   grdPlanilha->endUpdate();                  // also on error (use a guard)
//   grdPlanilha->expandAll();
//   grdPlanilha->fitToContents();
//   // selection commands and margins walk the filtered records in view order
//   pricing::ContaSelecionados(memPlanilha, grdPlanilha->filteredRecords());
//   // grouping selector
//   grdPlanilha->cbAgrupamentoPropertiesCloseUp(cbAgrupamento->currentIndex());
//   // a refusal about rows shows the first of them
//   grdPlanilha->focusRecord(record, columnIndexByField("AJUSTADO"));
//   // editing events, wired to WorksheetMargins
//   connect(grdPlanilha, &WorksheetGrid::focusedColumnChanged, ...);   // viewPlanilhaFocusedItemChanged
//   connect(grdPlanilha, &WorksheetGrid::marginEditValueChanged, ...); // viewPlanilhaMARGEMPropertiesEditValueChanged
//   connect(grdPlanilha, &WorksheetGrid::adjustedEditValueChanged, ...);
//
// The grid follows the table's current record and moves it when the user
// focuses another row (posting a pending edit first, which runs the table's
// before-post rule). A click on a column's caption sorts the records inside
// their groups (ascending, descending, then the grouping's order again); the
// funnel at the right of each caption opens the column's filter. A right
// click on the band header hides or shows the scrolling bands. Errors of the
// table reach the user through the
// user-interface services. With no rows it shows "< Não há dados >". The
// table must outlive the grid.
#pragma once

#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <memory>
#include <string_view>
#include <vector>

class QItemSelectionModel;
class QLabel;
class QModelIndex;
class QTreeView;

namespace dataaccess {
class DataSet;
}

namespace pricing {

class ColumnFilter;
class WorksheetBandHeader;
class WorksheetCellDelegate;
class WorksheetFilterModel;
class WorksheetFilterPanel;
class WorksheetGroupModel;
class WorksheetTableModel;
class WorksheetTreeView;

// Item indexes of cbAgrupamento.
enum class Agrupamento { FamiliaGrupo = 0, LinhaProduto = 1 };

inline constexpr const char* kTextoSemDados = "< Não há dados >";
inline constexpr const char* kTextoAguarde = "     Aguarde...     ";

class WorksheetGrid : public QWidget {
  Q_OBJECT

 public:
  enum class Pane { Left, Middle, Right };

  explicit WorksheetGrid(dataaccess::DataSet& worksheet, QWidget* parent = nullptr);
  ~WorksheetGrid() override;

  dataaccess::DataSet& worksheet() const { return m_worksheet; }
  WorksheetTableModel& tableModel() const { return *m_tableModel; }
  WorksheetFilterModel& filterModel() const { return *m_filterModel; }
  WorksheetGroupModel& groupModel() const { return *m_groupModel; }
  QItemSelectionModel& selectionModel() const { return *m_selectionModel; }
  QTreeView* view(Pane pane) const;
  // The pane that shows a worksheet column (index in worksheetColumns()).
  Pane paneOfColumn(int column) const;
  // Whether "Preços" scrolls with the middle bands: so it does while the grid
  // is too narrow to keep it fixed at the right beside room for the others.
  bool pricesScroll() const { return m_pricesScroll; }

  // Records (0-based table indexes) that pass the filter, in the view's order,
  // collapsed groups included: what the walks, counts and the export see.
  std::vector<int> filteredRecords() const;

  // Grouping by cbAgrupamento's item: 0 family then group, 1 product line.
  void setAgrupamento(Agrupamento agrupamento);
  Agrupamento agrupamento() const { return m_agrupamento; }
  // The selector's list closed: group by its item and expand every group.
  void cbAgrupamentoPropertiesCloseUp(int itemIndex);

  void expandAll();
  void collapseAll();
  bool isExpanded(const QModelIndex& groupIndex) const;

  // The column the records are sorted by inside their groups (-1: the
  // grouping's order) and its order.
  int sortColumn() const;
  Qt::SortOrder sortOrder() const;

  // Bands the user hid (only the scrolling ones can be hidden).
  void setBandVisible(int band, bool visible);
  bool isBandVisible(int band) const { return !m_hiddenBands.contains(band); }

  // Focuses a record's cell, expanding the groups it lies in, and scrolls to it.
  void focusRecord(int recordIndex, int column);

  // The open filter drop-down of a column header (null when none is open).
  QWidget* filterPopup() const;

  // Column filters by worksheet field; clearFilter removes every one.
  void setColumnFilter(std::string_view field, const ColumnFilter& filter);
  void clearFilter();
  WorksheetFilterPanel& filterPanel() const { return *m_filterPanel; }

  // Freezes the grid with its waiting text over emptied panes and detaches it
  // from the table (nested calls count); endUpdate refreshes everything once
  // and focuses the first row, scrolled to the top.
  void beginUpdate();
  void endUpdate();
  bool isUpdating() const { return m_updateDepth > 0; }
  // The text shown over the rows: the waiting text, "< Não há dados >" or empty.
  QString overlayText() const;

  // Fits every visible column (and so every band) to its contents.
  void fitToContents();

  // Focus a cell: a record of the table and a worksheet column.
  void setCurrentCell(int recordIndex, int column);
  // The focused record (-1 on a group row or none) and worksheet column (-1: none).
  int currentRecord() const;
  int currentColumn() const;
  // Moves the focus one cell on (Tab, Enter) or back, across panes and rows.
  void moveToNextCell(bool forward);

 signals:
  // viewPlanilhaFocusedItemChanged: component names such as "viewPlanilhaMARGEM".
  void focusedColumnChanged(const QString& previousColumn, const QString& column);
  // The editor values of "Marg. %" and "Ajustado" changed.
  void marginEditValueChanged();
  void adjustedEditValueChanged();
  // A hidden band is about to show: what a handler puts in its columns is
  // there when they are fitted.
  void bandAboutToShow(int band);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // Keeps the overlay over the panes when they move or change size.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildViews();
  Pane paneOfBand(int band) const;
  int pricesBandWidth() const;
  void updatePricesPlacement();
  void setPricesScroll(bool scroll);
  void configureColumns(WorksheetTreeView* view, Pane pane);
  void synchroniseScrolling();
  void synchroniseExpansion();
  void groupModelReset();
  void applyExpansion();
  void applyGroupSpans();
  void updatePaneWidths();
  void updateOverlay();
  void showFirstRow();
  void currentIndexChanged(const QModelIndex& current, const QModelIndex& previous);
  void followTableRecord(int recordIndex);
  void showFilterMenu(Pane pane, int section);
  void sortByHeaderClick(int section);
  void showBandMenu(const QPoint& globalPosition);
  std::vector<int> visibleColumnsInOrder() const;
  void setExpandedEverywhere(const QModelIndex& groupIndex, bool expanded);
  bool insideCollapsedGroup(const QModelIndex& index) const;
  void scrollViewsTo(const QModelIndex& index);

  dataaccess::DataSet& m_worksheet;
  std::unique_ptr<WorksheetTableModel> m_tableModel;
  std::unique_ptr<WorksheetFilterModel> m_filterModel;
  std::unique_ptr<WorksheetGroupModel> m_groupModel;
  QItemSelectionModel* m_selectionModel = nullptr;
  WorksheetCellDelegate* m_delegates[3] = {nullptr, nullptr, nullptr};  // one per view: editors belong to one view
  WorksheetTreeView* m_views[3] = {nullptr, nullptr, nullptr};
  WorksheetBandHeader* m_bandHeaders[3] = {nullptr, nullptr, nullptr};
  WorksheetFilterPanel* m_filterPanel = nullptr;
  QLabel* m_overlay = nullptr;
  Agrupamento m_agrupamento = Agrupamento::FamiliaGrupo;
  QSet<QString> m_collapsedPaths;  // groups the user collapsed; others are expanded
  QSet<int> m_hiddenBands;
  bool m_pricesScroll = false;
  bool m_placingPrices = false;
  QPointer<QWidget> m_filterPopup;
  int m_updateDepth = 0;
  bool m_synchronising = false;
  bool m_followingTable = false;
  int m_lastColumn = -1;  // model column of the last focused cell, kept across model resets
};

}  // namespace pricing
