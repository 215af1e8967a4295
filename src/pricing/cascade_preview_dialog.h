// The dialog "Pré-visualização" of the pricing screen: what applying the
// selected rows would do to every dependent table, one tab per table (the
// reference prices below their basis first, when there are any), each a
// sortable table under a line of counts, below a first line of totals over
// every table. "Exportar para Excel" writes every tab as its own sheet, each
// in the order its table shows, with the grid export. "Explicar" (or a
// double click on a product's row) shows how the selected product's new price
// came out of its table's formula. Nothing here writes to the database.
#pragma once

#include <QDialog>
#include <optional>
#include <vector>

#include "pricing/cascade_preview.h"
#include "session/export_grid_model.h"

class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace pricing {

class CascadePreviewDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CascadePreviewDialog(const CascadePreview& preview, QWidget* parent = nullptr);

  QTabWidget* tabs() const { return m_tabs; }
  // The table of tab index.
  QTableView* table(int index) const { return m_views.at(static_cast<std::size_t>(index)); }
  QPushButton* btnExportar() const { return m_export; }
  QPushButton* btnExplicar() const { return m_explain; }
  // The read-only view of the last explanation shown; nullptr before the first.
  QPlainTextEdit* explanationText() const { return m_explanationText; }

  // The current tab's rows in the order its table shows them.
  session::GridExportModel currentExportModel() const;
  // Every tab's rows, tab by tab, each in the order its table shows them.
  std::vector<session::GridExportModel> exportModels() const;

 private:
  void addTab(const QString& title, const QString& summary, session::GridExportModel rows,
              std::optional<std::size_t> tableIndex);
  void exportTabs();
  session::GridExportModel exportModelOf(int tabIndex) const;
  // The product of the tab's table shown at viewRow (the view may be sorted).
  const PreviewProduct* productAt(int tabIndex, int viewRow) const;
  const PreviewProduct* selectedProduct() const;
  void updateExplainButton();
  void showExplanation(int tabIndex, const PreviewProduct& product);

  QTabWidget* m_tabs;
  QPushButton* m_export;
  QPushButton* m_explain;
  QDialog* m_explanation = nullptr;
  QPlainTextEdit* m_explanationText = nullptr;
  std::vector<QTableView*> m_views;
  std::vector<session::GridExportModel> m_rows;
  std::vector<std::optional<std::size_t>> m_tableOfTab;  // index into m_tables; none for the below-basis tab
  std::vector<DependentTablePreview> m_tables;
};

}  // namespace pricing
