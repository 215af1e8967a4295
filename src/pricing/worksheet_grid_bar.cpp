// Selection, expansion and export buttons under the worksheet.
#include "pricing/worksheet_grid_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <exception>

#include "dataaccess/format_settings.h"
#include "pricing/worksheet_grid.h"
#include "pricing/worksheet_grid_export.h"
#include "pricing/worksheet_grid_icons.h"
#include "pricing/worksheet_grid_model.h"
#include "pricing/worksheet_margin_floor_count.h"
#include "pricing/worksheet_selection.h"
#include "pricing/worksheet_selection_count.h"
#include "session/export_grid.h"
#include "session/user_interface.h"

namespace pricing {

WorksheetButtonBar::WorksheetButtonBar(WorksheetGrid& grid, QWidget* parent) : QWidget(parent), m_grid(grid) {
  setObjectName(QStringLiteral("pnlSelecaoRomaneios"));
  // The buttons are 28 pixels high and the margins add 2 above and 2 below, so they take 32 of
  // these 33 pixels.
  setFixedHeight(33);
  // The layout has to exist before the first addButton call, because addButton appends to
  // layout(); the order of the add calls is the left-to-right order on screen.
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  m_selectAll = addButton("b_SelecionarTodos", "Selecionar Todos", BarIcon::SelectAll);
  m_selectNone = addButton("b_DesmarcarTodos", "Desmarcar Todos", BarIcon::SelectNone);
  m_invert = addButton("b_InverterSelecao", "Inverter Seleção", BarIcon::InvertSelection);
  m_expand = addButton("b_Expandir", "Expandir Ítens", BarIcon::Expand);
  m_collapse = addButton("b_Retrair", "Retrair Ítens", BarIcon::Collapse);
  m_export = addButton("btnExportaExcel", "Exportar para Excel", BarIcon::ExportToExcel);
  layout->addStretch(1);
  m_status = new QLabel(this);
  m_status->setObjectName(QStringLiteral("lblStatus"));
  // The status line stays hidden until showStatus receives a non-empty text.
  m_status->hide();
  layout->addWidget(m_status);
  // Both counters read the table model and the filter model. Each label starts with its counter's
  // current text and then follows the counter's changed signal.
  m_floorCount = new WorksheetMarginFloorCount(grid.tableModel(), grid.filterModel(), this);
  m_belowMinimum = new QLabel(m_floorCount->text(), this);
  m_belowMinimum->setObjectName(QStringLiteral("lblAbaixoMargemMinima"));
  layout->addWidget(m_belowMinimum);
  layout->addSpacing(12);
  connect(m_floorCount, &WorksheetMarginFloorCount::changed, this, &WorksheetButtonBar::updateFloorLabel);
  // This runs once here so that the label's visibility and tooltip match the minimum margin before
  // any changed signal arrives.
  updateFloorLabel();
  m_count = new WorksheetSelectionCount(grid.tableModel(), grid.filterModel(), this);
  m_selected = new QLabel(m_count->text(), this);
  m_selected->setObjectName(QStringLiteral("lblSelecionados"));
  m_selected->setToolTip(QString::fromUtf8("Linhas ticadas entre as que passam pelo filtro da planilha"));
  layout->addWidget(m_selected);
  // The connection's context is m_selected, so the connection ends if the label is destroyed.
  connect(m_count, &WorksheetSelectionCount::changed, m_selected, [this] { m_selected->setText(m_count->text()); });
  connect(m_selectAll, &QToolButton::clicked, this, &WorksheetButtonBar::b_SelecionarTodosClick);
  connect(m_selectNone, &QToolButton::clicked, this, &WorksheetButtonBar::b_DesmarcarTodosClick);
  connect(m_invert, &QToolButton::clicked, this, &WorksheetButtonBar::b_InverterSelecaoClick);
  connect(m_expand, &QToolButton::clicked, this, &WorksheetButtonBar::b_ExpandirClick);
  connect(m_collapse, &QToolButton::clicked, this, &WorksheetButtonBar::b_RetrairClick);
  connect(m_export, &QToolButton::clicked, this, &WorksheetButtonBar::btnExportaExcelClick);
}

// Creates an auto-raised, icon-only 28x28 button with a 20x20 icon and appends it to the bar's
// layout, so the call order sets the display order.
QToolButton* WorksheetButtonBar::addButton(const char* name, const char* hint, BarIcon icon) {
  auto* button = new QToolButton(this);
  button->setObjectName(QString::fromLatin1(name));
  button->setToolTip(QString::fromUtf8(hint));
  // The hint is also the button's text for screen readers; only the picture shows.
  button->setText(QString::fromUtf8(hint));
  button->setAccessibleName(QString::fromUtf8(hint));
  button->setToolButtonStyle(Qt::ToolButtonIconOnly);
  button->setIcon(barIcon(icon));
  button->setIconSize(QSize(20, 20));
  button->setAutoRaise(true);
  button->setFixedSize(28, 28);
  layout()->addWidget(button);
  return button;
}

void WorksheetButtonBar::setWorksheetTabActive(bool active) {
  m_worksheetTabActive = active;
  // Only the three selection buttons and the selected count follow the tab. Expand, collapse and
  // export stay visible on both tabs.
  for (QToolButton* button : {m_selectAll, m_selectNone, m_invert}) {
    button->setVisible(active);
  }
  m_selected->setVisible(active);
  // The below-minimum label also depends on the tab, so it is re-evaluated here.
  updateFloorLabel();
}

void WorksheetButtonBar::updateFloorLabel() {
  const std::optional<double> minimum = m_grid.tableModel().minimumMargin();
  // With no minimum margin the label is hidden and its old tooltip is left in place.
  m_belowMinimum->setVisible(m_worksheetTabActive && minimum.has_value());
  m_belowMinimum->setText(m_floorCount->text());
  if (minimum) {
    m_belowMinimum->setToolTip(
        QString::fromUtf8("Linhas que passam pelo filtro da planilha com Marg.Aj. abaixo da margem mínima de %1 % "
                          "da empresa")
            .arg(QString::fromStdString(dataaccess::formatFloat(*minimum))));
  }
}

void WorksheetButtonBar::showStatus(const QString& text) {
  m_status->setText(text);
  m_status->setVisible(!text.isEmpty());
}

// Every click handler goes through run. A std::exception thrown by the command becomes an error
// message instead of leaving the slot; other exception types are not caught here.
void WorksheetButtonBar::run(const std::function<void()>& command) {
  try {
    command();
  } catch (const std::exception& error) {
    session::userInterface().showMessage(error.what(), session::MessageIcon::Error);
  }
}

void WorksheetButtonBar::b_SelecionarTodosClick() {
  // Only the grid's filtered records, in view order, are passed, so rows the filter hides are not
  // among them.
  run([this] { MarcarRegistros(m_grid.worksheet(), m_grid.filteredRecords(), 1); });
}

void WorksheetButtonBar::b_DesmarcarTodosClick() {
  run([this] { MarcarRegistros(m_grid.worksheet(), m_grid.filteredRecords(), 0); });
}

void WorksheetButtonBar::b_InverterSelecaoClick() {
  run([this] { InverterRegistros(m_grid.worksheet(), m_grid.filteredRecords()); });
}

void WorksheetButtonBar::b_ExpandirClick() {
  run([this] {
    // Expand and collapse act on the grid only while the worksheet tab is active. Otherwise they
    // call the history expander, and with none set the click does nothing.
    if (m_worksheetTabActive) {
      m_grid.expandAll();
    } else if (m_historyExpander) {
      m_historyExpander(true);
    }
  });
}

void WorksheetButtonBar::b_RetrairClick() {
  run([this] {
    if (m_worksheetTabActive) {
      m_grid.collapseAll();
    } else if (m_historyExpander) {
      m_historyExpander(false);
    }
  });
}

void WorksheetButtonBar::btnExportaExcelClick() {
  // The export always takes the worksheet grid, whichever tab is active.
  run([this] { session::ExportaGridExcel(WorksheetGridExport(m_grid)); });
}

}  // namespace pricing
