// The history grid grdHistorico: the applications of the searched period
// (viewHistorico) with their product rows beneath, a tick per application, a
// filter over the applications shown above it, "< Não há dados >" when
// nothing is listed. The undo walks the applications that pass the filter.
//
//   auto* grid = new pricing::HistoryGrid(history.Q_Historico(), history.Q_HistoricoProduto(), this);
//   history.ContaHistoricoSelecionado(grid->filteredRecords());
//   grid->collapseAll();
#pragma once

#include <QWidget>
#include <vector>

class QLineEdit;
class QTreeView;

namespace dataaccess {
class DataSet;
}

namespace pricing {

class HistoryGridModel;
class HistoryFilterModel;

class HistoryGrid : public QWidget {
  Q_OBJECT

 public:
  HistoryGrid(dataaccess::DataSet& headers, dataaccess::DataSet& products, QWidget* parent = nullptr);
  ~HistoryGrid() override;

  QTreeView* viewHistorico() const { return m_view; }
  QLineEdit* filterEdit() const { return m_filter; }

  // Record indexes of Q_Historico that pass the filter, in view order.
  std::vector<int> filteredRecords() const;
  void expandAll();
  void collapseAll();
  // Opens an application (record of Q_Historico) and focuses the first of its
  // product rows whose SEQUENCIAL_ITEM_PRECO is listed. False when none shows.
  bool focusProduct(int headerRecord, const std::vector<double>& items);

 private:
  HistoryGridModel* m_model;
  HistoryFilterModel* m_proxy;
  QTreeView* m_view;
  QLineEdit* m_filter;
};

}  // namespace pricing
