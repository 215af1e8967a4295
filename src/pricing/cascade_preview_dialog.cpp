// The preview dialog's tabs, tables and export.
#include "pricing/cascade_preview_dialog.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "dataaccess/format_settings.h"
#include "pricing/cascade_preview_explanation.h"
#include "pricing/cascade_preview_rows.h"
#include "pricing/pricing_screen_guard.h"
#include "session/export_grid.h"

namespace pricing {

namespace {

constexpr int kSortRole = Qt::UserRole;
constexpr int kRowIndexRole = Qt::UserRole + 1;

// Hands the grid export every tab's model as its own sheet, with exportModel giving the first one.
// It is only built from exportModels(), so at least one tab must exist, and the export button is
// enabled only then.
class TabsSource : public session::GridExportSource {
 public:
  explicit TabsSource(std::vector<session::GridExportModel> sheets) : m_sheets(std::move(sheets)) {}
  session::GridExportModel exportModel() const override { return m_sheets.front(); }
  std::vector<session::GridExportModel> exportSheets() const override { return m_sheets; }

 private:
  std::vector<session::GridExportModel> m_sheets;
};

// Reads the decimals from the column's display format. "0.0000" must be tested before "0.00"
// because it also contains "0.00". For example, "#,##0.0000" gives 4, "#,##0.00" gives 2, and a
// format with neither gives -1, meaning free formatting.
int decimalsOf(const session::ExportColumn& column) {
  if (column.displayFormat.find("0.0000") != std::string::npos) return 4;
  if (column.displayFormat.find("0.00") != std::string::npos) return 2;
  return -1;
}

// Builds one read-only cell and stores its own sort key under kSortRole. A number shows formatted
// but sorts by its double value, so 10,00 sorts after 9,50 rather than before it as text would. A
// text sorts by itself.
QStandardItem* cell(const session::ExportValue& value, const session::ExportColumn& column) {
  auto* item = new QStandardItem;
  item->setEditable(false);
  if (const double* number = std::get_if<double>(&value)) {
    const int decimals = decimalsOf(column);
    const std::string text =
        decimals < 0 ? dataaccess::formatFloat(*number) : dataaccess::formatFixed(*number, decimals, true);
    item->setText(QString::fromStdString(text));
    item->setData(*number, kSortRole);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  } else if (const std::string* text = std::get_if<std::string>(&value)) {
    item->setText(QString::fromStdString(*text));
    item->setData(QString::fromStdString(*text), kSortRole);
  } else {
    // Empty cells sort before every number and text.
    item->setData(QVariant(), kSortRole);
  }
  return item;
}

// The width at which the view shows every column whole beside its
// vertical scroll bar.
int wholeTableWidth(const QTableView& view) {
  // Sums the frame on both sides, the scroll bar's width and every column's current width. The
  // columns must already be sized to their contents, as makeTable leaves them.
  int width = 2 * view.frameWidth() + view.verticalScrollBar()->sizeHint().width();
  for (int column = 0; column < view.model()->columnCount(); ++column) width += view.columnWidth(column);
  return width;
}

// Uses the widget's screen, else the primary screen, else a fixed 1366 by 768 area when no screen
// is known.
QRect availableArea(const QWidget& widget) {
  const QScreen* screen = widget.screen() != nullptr ? widget.screen() : QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
}

// Gives each tab its own model, owned by the page. Values beyond the column count are dropped, and
// a row shorter than the columns leaves its later cells unset.
QTableView* makeTable(const session::GridExportModel& rows, QWidget* parent) {
  auto* model = new QStandardItemModel(static_cast<int>(rows.rows.size()), static_cast<int>(rows.columns.size()),
                                       parent);
  model->setSortRole(kSortRole);
  for (int column = 0; column < static_cast<int>(rows.columns.size()); ++column) {
    model->setHeaderData(column, Qt::Horizontal, QString::fromStdString(rows.columns[static_cast<std::size_t>(column)].caption));
  }
  for (std::size_t row = 0; row < rows.rows.size(); ++row) {
    const auto& values = rows.rows[row].values;
    for (std::size_t column = 0; column < rows.columns.size() && column < values.size(); ++column) {
      QStandardItem* item = cell(values[column], rows.columns[column]);
      // Only column 0 carries the row's index in the export model and, for a table tab, in the
      // table's products. It moves with the row when the view sorts, and productAt and
      // exportModelOf read it back from column 0.
      if (column == 0) item->setData(static_cast<qulonglong>(row), kRowIndexRole);
      model->setItem(static_cast<int>(row), static_cast<int>(column), item);
    }
  }
  auto* view = new QTableView(parent);
  view->setModel(model);
  // Opening in the preview's order (flagged products first): no sort column
  // before sorting is turned on, or the view sorts by the first one at once.
  view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  view->setSortingEnabled(true);
  view->horizontalHeader()->setSectionsClickable(true);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->verticalHeader()->hide();
  view->resizeColumnsToContents();
  return view;
}

}  // namespace

CascadePreviewDialog::CascadePreviewDialog(const CascadePreview& preview, QWidget* parent)
    : QDialog(parent), m_tables(preview.tables) {
  setObjectName("dlgPreVisualizacao");
  setWindowTitle(QString::fromUtf8("Pré-visualização"));
  auto* layout = new QVBoxLayout(this);
  auto* totals = new QLabel(QString::fromStdString(previewTotals(preview)), this);
  totals->setObjectName("lblTotais");
  totals->setWordWrap(true);
  QFont bold = totals->font();
  bold.setBold(true);
  totals->setFont(bold);
  layout->addWidget(totals);
  auto* intro = new QLabel(QString::fromUtf8("Nada foi gravado. O que a aplicação dos preços selecionados faria "
                                             "nas tabelas filhas:"),
                           this);
  layout->addWidget(intro);
  m_tabs = new QTabWidget(this);
  m_tabs->setObjectName("tabsPreVisualizacao");
  layout->addWidget(m_tabs, 1);

  // With a minimum margin set, one combined tab shows both the below-basis and below-minimum
  // prices. Otherwise the below-basis tab appears only when there are such prices. Either way this
  // tab comes first and has no table, which is why m_tableOfTab keeps tab and table indexes apart.
  if (preview.minimumMargin && (!preview.belowBasis.empty() || !preview.belowMinimumMargin.empty())) {
    addTab(QString::fromStdString(belowBasisOrMinimumTitle(preview)),
           QString::fromStdString(belowBasisOrMinimumSummary(preview)), belowBasisOrMinimumRows(preview),
           std::nullopt);
  } else if (!preview.belowBasis.empty()) {
    addTab(QString::fromUtf8("Abaixo da Base (%1)").arg(preview.belowBasis.size()),
           QString::fromUtf8("Preços ajustados abaixo da base de cálculo ou zerados"), belowBasisRows(preview),
           std::nullopt);
  }
  // Adds one tab per dependent table in the pass's order. Each passes its index into m_tables so
  // its rows map back to products.
  for (std::size_t index = 0; index < m_tables.size(); ++index) {
    const DependentTablePreview& table = m_tables[index];
    addTab(QString::fromStdString(tableTitle(table, preview.scope)), QString::fromStdString(tableSummary(table)),
           tableRows(table), index);
  }
  if (preview.tables.empty()) {
    // Position 2 places the notice after the totals and the introduction, above the tab widget.
    layout->insertWidget(2, new QLabel(QString::fromUtf8("Nenhuma tabela é baseada na tabela de referência."), this));
  }

  auto* buttons = new QHBoxLayout;
  m_export = new QPushButton(QString::fromUtf8("&Exportar para Excel"), this);
  m_export->setObjectName("btnExportar");
  // m_rows is filled by addTab, so this must come after every tab is added. With no tab at all
  // there is nothing to export.
  m_export->setEnabled(!m_rows.empty());
  m_explain = new QPushButton(QString::fromUtf8("Ex&plicar"), this);
  m_explain->setObjectName("btnExplicar");
  m_explain->setToolTip(QString::fromUtf8("Como o novo preço do produto selecionado saiu da fórmula da tabela"));
  auto* close = new QPushButton(QString::fromUtf8("&Fechar"), this);
  close->setObjectName("btnFechar");
  buttons->addStretch(1);
  buttons->addWidget(m_explain);
  buttons->addWidget(m_export);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  connect(m_export, &QPushButton::clicked, this, [this] { runGuarded([&] { exportTabs(); }); });
  connect(m_explain, &QPushButton::clicked, this, [this] {
    runGuarded([&] {
      if (const PreviewProduct* product = selectedProduct()) showExplanation(m_tabs->currentIndex(), *product);
    });
  });
  // The selection belongs to each view, so switching tabs must re-check whether exactly one
  // product row is selected.
  connect(m_tabs, &QTabWidget::currentChanged, this, [this] { updateExplainButton(); });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  updateExplainButton();
  // Wide enough for the widest table's every column (the last one was cut),
  // as far as the screen allows.
  int tableWidth = 0;
  for (const QTableView* view : m_views) tableWidth = std::max(tableWidth, wholeTableWidth(*view));
  // Chrome covers the margins and frames on both sides plus 16 px of slack.
  const int chrome = 2 * (layout->contentsMargins().left() + style()->pixelMetric(QStyle::PM_DefaultFrameWidth)) +
                     2 * style()->pixelMetric(QStyle::PM_LayoutLeftMargin) + 16;
  const QRect area = availableArea(*this);
  // The width is at least 900, capped to the screen. For example, a widest table of 1200 and
  // chrome of 40 gives 1240 on a 1366 px screen. The height is 560 or the screen's height if less.
  resize(std::min(std::max(900, tableWidth + chrome), area.width()), std::min(560, area.height()));
}

void CascadePreviewDialog::addTab(const QString& title, const QString& summary, session::GridExportModel rows,
                                  std::optional<std::size_t> tableIndex) {
  auto* page = new QWidget(m_tabs);
  auto* layout = new QVBoxLayout(page);
  auto* label = new QLabel(summary, page);
  label->setObjectName("lblResumo");
  label->setWordWrap(true);
  layout->addWidget(label);
  QTableView* view = makeTable(rows, page);
  layout->addWidget(view, 1);
  // Tabs are only added here, in order, so the count of views before the push equals the index
  // QTabWidget gives this page. The double-click handler captures it.
  const int tabIndex = static_cast<int>(m_views.size());
  m_views.push_back(view);
  m_rows.push_back(std::move(rows));
  m_tableOfTab.push_back(tableIndex);
  m_tabs->addTab(page, title);
  // The below-basis tab has no products behind its rows, so it gets neither the selection hook nor
  // the double click.
  if (!tableIndex) return;
  connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { updateExplainButton(); });
  connect(view, &QTableView::doubleClicked, this, [this, tabIndex](const QModelIndex& index) {
    runGuarded([&] {
      if (const PreviewProduct* product = productAt(tabIndex, index.row())) showExplanation(tabIndex, *product);
    });
  });
}

// Maps a view row, possibly after sorting, through column 0's kRowIndexRole to the product's index
// in its table. It gives nullptr for a negative index, a tab without a table, or a row past the
// model's end.
const PreviewProduct* CascadePreviewDialog::productAt(int tabIndex, int viewRow) const {
  if (tabIndex < 0 || viewRow < 0) return nullptr;
  const std::optional<std::size_t> tableIndex = m_tableOfTab.at(static_cast<std::size_t>(tabIndex));
  if (!tableIndex) return nullptr;
  const QAbstractItemModel* model = table(tabIndex)->model();
  if (viewRow >= model->rowCount()) return nullptr;
  const auto original = model->index(viewRow, 0).data(kRowIndexRole).toULongLong();
  return &m_tables.at(*tableIndex).products.at(original);
}

// Only a single whole selected row names a product. No selection or several rows give nullptr,
// which disables Explicar.
const PreviewProduct* CascadePreviewDialog::selectedProduct() const {
  const int tabIndex = m_tabs->currentIndex();
  if (tabIndex < 0) return nullptr;
  const QModelIndexList selected = table(tabIndex)->selectionModel()->selectedRows();
  if (selected.size() != 1) return nullptr;
  return productAt(tabIndex, selected.front().row());
}

void CascadePreviewDialog::updateExplainButton() { m_explain->setEnabled(selectedProduct() != nullptr); }

void CascadePreviewDialog::showExplanation(int tabIndex, const PreviewProduct& product) {
  // The caller must pass a table tab, since the optional table index is dereferenced without a
  // check.
  const DependentTablePreview& table = m_tables.at(*m_tableOfTab.at(static_cast<std::size_t>(tabIndex)));
  // The explanation window is built once and reused. Later calls only replace its title and text
  // and resize it.
  if (m_explanation == nullptr) {
    m_explanation = new QDialog(this);
    m_explanation->setObjectName("dlgExplicacao");
    auto* layout = new QVBoxLayout(m_explanation);
    m_explanationText = new QPlainTextEdit(m_explanation);
    m_explanationText->setObjectName("txtExplicacao");
    m_explanationText->setReadOnly(true);
    // A line wider than the screen wraps rather than being cut.
    m_explanationText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The tree is indented by blanks: it needs equal widths to read.
    m_explanationText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(m_explanationText, 1);
    auto* close = new QPushButton(QString::fromUtf8("&Fechar"), m_explanation);
    close->setObjectName("btnFechar");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, m_explanation, &QDialog::accept);
    m_explanation->resize(640, 420);
  }
  m_explanation->setWindowTitle(
      QString::fromStdString("Explicação do preço: produto " + product.codigoProduto + ", tabela " + table.numeroTabela));
  const QString text = QString::fromStdString(explainPreviewProduct(table, product));
  m_explanationText->setPlainText(text);
  // As wide as the longest line, so the tree reads without wrapping, as far
  // as the screen allows.
  const QFontMetrics metrics(m_explanationText->font());
  int longest = 0;
  for (const QString& line : text.split(QLatin1Char('\n'))) longest = std::max(longest, metrics.horizontalAdvance(line));
  const int chrome = 2 * m_explanationText->frameWidth() +
                     m_explanationText->verticalScrollBar()->sizeHint().width() +
                     2 * static_cast<int>(m_explanationText->document()->documentMargin()) +
                     m_explanation->layout()->contentsMargins().left() +
                     m_explanation->layout()->contentsMargins().right() + 8;
  const QRect area = availableArea(*this);
  // The width is at least 640, capped to the screen. For example, a longest line of 900 plus
  // chrome of 50 gives 950. The height keeps the window's current height if above 420, also
  // capped.
  m_explanation->resize(std::min(std::max(640, longest + chrome), area.width()),
                        std::min(std::max(420, m_explanation->height()), area.height()));
  // The window is shown modeless; raise and activate bring a reused window back to the front.
  m_explanation->show();
  m_explanation->raise();
  m_explanation->activateWindow();
}

session::GridExportModel CascadePreviewDialog::currentExportModel() const {
  const int index = m_tabs->currentIndex();
  // With no tab there is no current index, and an empty model is returned.
  if (index < 0) return {};
  return exportModelOf(index);
}

std::vector<session::GridExportModel> CascadePreviewDialog::exportModels() const {
  std::vector<session::GridExportModel> sheets;
  for (int index = 0; index < m_tabs->count(); ++index) sheets.push_back(exportModelOf(index));
  return sheets;
}

// Copies the tab's columns and rebuilds its rows in the view's current order. For example, if
// sorting put original row 3 at the top, rows[3] is exported first.
session::GridExportModel CascadePreviewDialog::exportModelOf(int index) const {
  const session::GridExportModel& rows = m_rows.at(static_cast<std::size_t>(index));
  session::GridExportModel shown = rows;
  shown.rows.clear();
  const QAbstractItemModel* model = table(index)->model();
  for (int row = 0; row < model->rowCount(); ++row) {
    const auto original = model->index(row, 0).data(kRowIndexRole).toULongLong();
    shown.rows.push_back(rows.rows.at(original));
  }
  return shown;
}

void CascadePreviewDialog::exportTabs() { session::ExportaGridExcel(TabsSource(exportModels())); }

}  // namespace pricing
