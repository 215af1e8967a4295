// The two-level model of the pricing history.
#include "pricing/history_grid_model.h"

#include <array>
#include <string_view>

#include "dataaccess/data_set.h"
#include "dataaccess/field.h"
#include "dataaccess/format_settings.h"
#include "pricing/history_grid_painting.h"

#include <QColor>

namespace pricing {

namespace {

// One column of one level: the data-set field it shows, its caption, and whether it is money
// (right-aligned, formatted with four decimals).
struct ColumnSpec {
  std::string_view field;    // empty: nothing at this level
  std::string_view caption;
  bool money = false;
};

// Header-level columns: six shown fields, then three empty slots. For those, headerCaption falls
// back to the product level's captions, so the view's single header row names both levels.
constexpr std::array<ColumnSpec, kHistoryColumnCount> kHeaderColumns = {{
    {"SELECIONA", "Seleciona"},
    {"NUMERO_TABELA", "Tabela Base"},
    {"TABELA_PRECO_DESCRICAO", "Descrição"},
    {"USUARIO", "Usuário"},
    {"DATA", "Data"},
    {"ATUALIZOU_TABELA_FILHA_STR", "Atualizou Tabelas Filhas"},
    {},
    {},
    {},
}};

// Product-level columns: slot 0 is empty because the tree indents product rows under it. Money
// columns are shown as fixed four-decimal text.
constexpr std::array<ColumnSpec, kHistoryColumnCount> kProductColumns = {{
    {},
    {"CODIGO_PRODUTO", "Produto"},
    {"DESCRICAO_PRODUTO", "Descrição"},
    {"PRECO_ANTERIOR", "Preço Anterior", true},
    {"TIPO_BASE", "Tipo Base"},
    {"BASE_CALCULO", "Base Cálculo", true},
    {"MARGEM", "Margem", true},
    {"PRECO_CALCULADO", "Preço Calculado", true},
    {"PRECO_AJUSTADO", "Preço Ajustado", true},
}};

// Pixel widths by column index, read by columnWidth. .at throws std::out_of_range for a column
// outside 0..8.
constexpr std::array<int, kHistoryColumnCount> kWidths = {41, 81, 352, 111, 141, 157, 100, 100, 100};

// Converts with an explicit length, so a string_view that has no terminator after it is not read
// past its end.
QString fromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// quintptr of a product-level index: its header row + 1; 0 for the header level.
constexpr quintptr kHeaderLevel = 0;

}  // namespace

// Registers with both data sets before building the index, so every later notification from either
// set reaches this model.
HistoryGridModel::HistoryGridModel(dataaccess::DataSet& headers, dataaccess::DataSet& products, QObject* parent)
    : QAbstractItemModel(parent), m_headers(headers), m_products(products) {
  m_headers.addObserver(this);
  m_products.addObserver(this);
  rebuild();
}

// Unregisters from both data sets through the stored references, so both sets must still exist
// when the model is destroyed.
HistoryGridModel::~HistoryGridModel() {
  m_headers.removeObserver(this);
  m_products.removeObserver(this);
}

int HistoryGridModel::columnWidth(int column) { return kWidths.at(static_cast<std::size_t>(column)); }

// Example: column 7 has an empty header caption, so the header shows the product caption "Preço
// Calculado"; column 0 shows "Seleciona".
QString HistoryGridModel::headerCaption(int column) {
  const std::string_view caption = kHeaderColumns.at(static_cast<std::size_t>(column)).caption;
  return caption.empty() ? productCaption(column) : fromUtf8(caption);
}

QString HistoryGridModel::productCaption(int column) {
  return fromUtf8(kProductColumns.at(static_cast<std::size_t>(column)).caption);
}

// Rebuilds m_productsOf with one slot per header record, each holding the product records whose
// ID_HISTORICO_PRECIFICACAO text equals the header's. Inactive headers give zero rows; inactive
// products or no headers leave every slot empty. Products matching no header are dropped. When two
// headers share a key, emplace keeps the first, so only that header receives the products. Keys
// compare as text, so "10" and "10.0" do not match.
void HistoryGridModel::rebuild() {
  m_productsOf.clear();
  if (!m_headers.active()) return;
  const int headerCount = m_headers.recordCount();
  m_productsOf.resize(static_cast<std::size_t>(headerCount));
  if (!m_products.active() || headerCount == 0) return;
  const int headerKey = m_headers.fieldByName("ID_HISTORICO_PRECIFICACAO").index();
  const int productKey = m_products.fieldByName("ID_HISTORICO_PRECIFICACAO").index();
  std::unordered_map<std::string, int> headerByKey;
  for (int record = 0; record < headerCount; ++record) {
    headerByKey.emplace(m_headers.textAt(record, headerKey), record);
  }
  for (int record = 0; record < m_products.recordCount(); ++record) {
    const auto found = headerByKey.find(m_products.textAt(record, productKey));
    if (found != headerByKey.end()) m_productsOf[static_cast<std::size_t>(found->second)].push_back(record);
  }
}

// A reset of either set rebuilds the whole index between beginResetModel and endResetModel, so
// views discard every index taken before it.
void HistoryGridModel::dataSetReset(dataaccess::DataSet&) {
  beginResetModel();
  rebuild();
  endResetModel();
}

// Only header records are repainted: a record index is its top-level row, and indexes at or past
// the row count are skipped. Changes to product records are ignored here; only a reset of the
// products set regroups them.
void HistoryGridModel::recordsChanged(dataaccess::DataSet& dataSet, const std::vector<int>& recordIndexes) {
  if (&dataSet != &m_headers) return;
  for (int record : recordIndexes) {
    if (record >= rowCount()) continue;
    emit dataChanged(index(record, 0), index(record, kHistoryColumnCount - 1));
  }
}

// internalId encodes the level: 0 for a header row, and header row + 1 for a product-level row, so
// a child of header 4 carries 5. Negative or out-of-range rows and columns give an invalid index.
QModelIndex HistoryGridModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || column < 0 || column >= kHistoryColumnCount || row >= rowCount(parent)) return {};
  if (!parent.isValid()) return createIndex(row, column, kHeaderLevel);
  return createIndex(row, column, static_cast<quintptr>(parent.row()) + 1);
}

// Decodes the parent from internalId: id 5 gives header row 4, always at column 0.
QModelIndex HistoryGridModel::parent(const QModelIndex& child) const {
  if (!child.isValid() || child.internalId() == kHeaderLevel) return {};
  return createIndex(static_cast<int>(child.internalId() - 1), 0, kHeaderLevel);
}

// Only column 0 of a header row has children, which matches parent() always answering column 0.
// Example: a header with three products has four child rows, the caption at row 0 and the products
// at rows 1 to 3.
int HistoryGridModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return static_cast<int>(m_productsOf.size());
  if (parent.internalId() != kHeaderLevel || parent.column() != 0) return 0;
  const auto& products = m_productsOf.at(static_cast<std::size_t>(parent.row()));
  // A caption row heads the products; a header without products has neither.
  return products.empty() ? 0 : static_cast<int>(products.size()) + 1;
}

int HistoryGridModel::columnCount(const QModelIndex&) const { return kHistoryColumnCount; }

bool HistoryGridModel::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

// Roles are answered by level. A header row reports its record and never a caption. A
// product-level row reports -1 as its record. Its row 0 is the caption row with centred product
// captions, and row n from 1 maps to products[n - 1] of its header.
QVariant HistoryGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (index.internalId() == kHeaderLevel) {
    if (role == HeaderRecordRole) return index.row();
    if (role == CaptionRole) return false;
    return headerCell(index.row(), index.column(), role);
  }
  if (role == HeaderRecordRole) return -1;
  const bool caption = index.row() == 0;
  if (role == CaptionRole) return caption;
  const ColumnSpec& spec = kProductColumns.at(static_cast<std::size_t>(index.column()));
  if (caption) {
    if (role == Qt::DisplayRole) return fromUtf8(spec.caption);
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignCenter);
    return {};
  }
  const auto& products = m_productsOf.at(static_cast<std::size_t>(index.internalId() - 1));
  const int product = products.at(static_cast<std::size_t>(index.row() - 1));
  // ProductItemRole yields SEQUENCIAL_ITEM_PRECO as a double. It yields an invalid QVariant when
  // the products set has no such field or the value is null.
  if (role == ProductItemRole) {
    const dataaccess::Field* field = m_products.findField("SEQUENCIAL_ITEM_PRECO");
    if (field == nullptr) return {};
    const dataaccess::Value item = m_products.valueAt(product, field->index());
    return dataaccess::isNull(item) ? QVariant() : QVariant(field->floatOf(item));
  }
  return productCell(product, index.column(), role);
}

// Empty slots (columns 6 to 8) show nothing at header level. Column 0 answers only CheckStateRole:
// the text "1" ticks it, and any other text leaves it unticked. DATA is formatted from its day
// number when the value holds a double; otherwise its plain text is shown.
QVariant HistoryGridModel::headerCell(int record, int column, int role) const {
  const ColumnSpec& spec = kHeaderColumns.at(static_cast<std::size_t>(column));
  if (spec.field.empty()) return {};
  const int field = m_headers.fieldByName(spec.field).index();
  if (column == 0) {
    if (role == Qt::CheckStateRole) return m_headers.textAt(record, field) == "1" ? Qt::Checked : Qt::Unchecked;
    return {};
  }
  if (role == Qt::TextAlignmentRole && column == 1) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  if (role != Qt::DisplayRole) return {};
  if (spec.field == "DATA") {
    const dataaccess::Value value = m_headers.valueAt(record, field);
    if (const double* dayNumber = std::get_if<double>(&value)) {
      return QString::fromStdString(dataaccess::formatDateTime(*dayNumber));
    }
  }
  return QString::fromStdString(m_headers.textAt(record, field));
}

// Money columns and column 1 are right-aligned. A null value shows an empty string. A money value
// is re-parsed from its text and formatted with four decimals by formatFixed; other columns show
// their text unchanged.
QVariant HistoryGridModel::productCell(int record, int column, int role) const {
  const ColumnSpec& spec = kProductColumns.at(static_cast<std::size_t>(column));
  if (spec.field.empty()) return {};
  const int field = m_products.fieldByName(spec.field).index();
  if (role == Qt::TextAlignmentRole && (spec.money || column == 1)) {
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  }
  if (role != Qt::DisplayRole) return {};
  const dataaccess::Value value = m_products.valueAt(record, field);
  if (dataaccess::isNull(value)) return QString();
  if (spec.money) {
    const double number = dataaccess::parseFloat(m_products.textAt(record, field));
    return QString::fromStdString(dataaccess::formatFixed(number, 4, true));
  }
  return QString::fromStdString(m_products.textAt(record, field));
}

// Only the tick cell of a header row accepts a value, and only through CheckStateRole. RecNo is
// 1-based, so row 3 moves to record 4. SELECIONA is then edited to "1" or "0" and posted, and the
// header set's current record is left on that row.
bool HistoryGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.internalId() != kHeaderLevel || index.column() != 0 || role != Qt::CheckStateRole) {
    return false;
  }
  // Any value other than Qt::Checked, including partially checked, counts as unticked.
  const bool ticked = value.toInt() == Qt::Checked;
  m_headers.setRecNo(index.row() + 1);
  m_headers.edit();
  m_headers.fieldByName("SELECIONA").setAsString(ticked ? "1" : "0");
  m_headers.post();
  emit dataChanged(index, index, {Qt::CheckStateRole});
  return true;
}

// Caption rows under an application are enabled but not selectable, so selection only lands on
// application and product rows.
Qt::ItemFlags HistoryGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  if (index.internalId() == kHeaderLevel) {
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0) flags |= Qt::ItemIsUserCheckable;
    return flags;
  }
  if (index.row() == 0) return Qt::ItemIsEnabled;  // caption row
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// Only horizontal sections 0..8 have data, and only the tick column's header gets a background
// colour.
QVariant HistoryGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kHistoryColumnCount) return {};
  if (role == Qt::DisplayRole) return headerCaption(section);
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignCenter);
  if (role == Qt::BackgroundRole && section == 0) {
    return QColor(historyTickHeaderColour.red, historyTickHeaderColour.green, historyTickHeaderColour.blue);
  }
  return {};
}

}  // namespace pricing
