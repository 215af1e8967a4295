// The dialog "Pré-visualização" of the pricing screen: what applying the
// selected rows would do to every dependent table, one tab per table (the
// reference prices below their basis first, when there are any), each a
// sortable table under a line of counts. "Exportar para Excel" writes the
// current tab, in its current order, with the grid export. Nothing here
// writes to the database.
#pragma once

#include <QDialog>
#include <vector>

#include "pricing/cascade_preview.h"
#include "session/export_grid_model.h"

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

  // The current tab's rows in the order its table shows them.
  session::GridExportModel currentExportModel() const;

 private:
  void addTab(const QString& title, const QString& summary, session::GridExportModel rows);
  void exportCurrent();

  QTabWidget* m_tabs;
  QPushButton* m_export;
  std::vector<QTableView*> m_views;
  std::vector<session::GridExportModel> m_rows;
};

}  // namespace pricing
