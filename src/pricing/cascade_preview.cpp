// The cascade preview: the dependent-table pass's decisions on new reference
// prices, without a write.
#include "pricing/cascade_preview.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <utility>
#include <type_traits>
#include <unordered_map>
#include <variant>

#include "base/decimal15.h"
#include "dataaccess/data_set.h"
#include "dataaccess/field.h"
#include "dataaccess/query.h"
#include "formula/price_sheet.h"
#include "formula/workbook.h"
#include "pricing/listed_product.h"
#include "pricing/price_formula_loading.h"
#include "pricing/price_write_decision.h"
#include "pricing/price_writer.h"
#include "pricing/statements/atualiza_preco_statement.h"
#include "pricing/statements/cascade_preview_statements.h"
#include "pricing/worksheet_fields.h"
#include "pricing/worksheet_selection.h"
#include "session/scripted_user_interface.h"

namespace pricing {

namespace {

// The stored price of a reference item the apply writes: round(:PRECO,4).
double storedPrice(double price) { return base::roundShown(price, 4, base::RoundingMode::HalfAwayFromZero); }

// What the pass leaves of one item of a table it priced (or of the
// reference table, after the apply).
struct ItemChange {
  // listAfterApply treats a dependent's row differently for each kind: Priced replaces its base
  // price, Inserted gives it a base item, Deleted takes the base item away.
  enum class Kind { Priced, Inserted, Deleted };
  Kind kind = Kind::Priced;
  double preco = 0;         // its stored price after (Priced, Inserted)
  // Set only for reference-table prices by readReferencePrices; the changes follow records always
  // hold false.
  bool belowBasis = false;  // a flagged new reference price
  // Meaningful only for Inserted: takeInsertedItem copies its fields onto a dependent's row.
  PriceInsert insert;       // the inserted item (Inserted)
  std::string codigoProduto;
};

// A table's changed items by product, and whether an item whose stored price
// keeps it out of a dependent's list today gets a price that brings it in.
struct TableChanges {
  // Keyed by SEQUENCIAL_PRODUTO so that a dependent's listed rows, which carry the product, find
  // their base's change.
  std::unordered_map<double, ItemChange> byProduct;
  // When set, listAfterApply also runs the unpriced-new-product list for the tables based on this
  // one.
  bool bringsUnpricedIn = false;
};

template <typename Lines>
void addLines(dataaccess::Query& query, const Lines& lines) {
  // Each statement line is added as its own SQL line, in order.
  for (const auto& line : lines) query.sql().add(std::string(line));
}

TableChanges readReferencePrices(dataaccess::Connection& connection, double referenceTable,
                                 std::span<const NewReferencePrice> newPrices) {
  std::unordered_map<double, const NewReferencePrice*> byItem;
  // If an item appears twice among the new prices, the later entry is the one kept.
  for (const NewReferencePrice& price : newPrices) byItem[price.sequencialItemPreco] = &price;

  dataaccess::Query items(connection);
  addLines(items, kPreviewItensReferenciaLines);
  items.paramByName("SEQUENCIAL_TABELA_PRECO").setAsFloat(referenceTable);
  items.open();
  const dataaccess::Field& item = items.fieldByName("SEQUENCIAL_ITEM_PRECO");
  const dataaccess::Field& product = items.fieldByName("SEQUENCIAL_PRODUTO");
  const dataaccess::Field& stored = items.fieldByName("PRECO");
  TableChanges prices;
  // Every item of the reference table is read; only those among the new prices become Priced
  // changes under their product, with the price rounded to four decimals as the apply stores it.
  for (items.first(); !items.eof(); items.next()) {
    const auto found = byItem.find(item.asFloat());
    if (found == byItem.end()) continue;
    const NewReferencePrice& price = *found->second;
    const double newPrice = storedPrice(price.ajustado);
    ItemChange& change = prices.byProduct[product.asFloat()];
    change.preco = newPrice;
    change.belowBasis = priceBelowBasis(price.ajustado, price.baseCalculo);
    change.codigoProduto = price.codigoProduto;
    // Example: stored 0 and new 12.3 sets the flag; a stored price above zero or a new price of
    // zero leaves it as it was.
    if (newPrice > 0 && stored.asFloat() <= 0) prices.bringsUnpricedIn = true;
  }
  return prices;
}

struct TableKey {
  double key = 0;
  std::string numero;
  bool cancelled = false;
  bool otherCompany = false;
  bool notFollowingBase = false;
  // The table's columns of a listed row (the product's and the item's left empty).
  ListedProduct columns;
};

std::vector<TableKey> dependentTables(dataaccess::Connection& connection, double referenceTable) {
  dataaccess::Query query(connection);
  addLines(query, kPreviewTabelasFilhasLines);
  query.paramByName("SEQUENCIAL_TABELA_BASE").setAsFloat(referenceTable);
  query.open();
  const dataaccess::Field& key = query.fieldByName("SEQUENCIAL_TABELA_PRECO");
  const dataaccess::Field& numero = query.fieldByName("NUMERO_TABELA");
  const dataaccess::Field& cancelado = query.fieldByName("CANCELADO");
  const dataaccess::Field& acompanha = query.fieldByName("ATUALIZA_CONFORME_TABELA_BASE");
  const dataaccess::Field& empresa = query.fieldByName("CODIGO_EMPRESA");
  const dataaccess::Field& empresaBase = query.fieldByName("CODIGO_EMPRESA_BASE");
  // Looks the field up by name on each call, for the columns read only once per row.
  const auto number = [&](const char* name) { return query.fieldByName(name).asFloat(); };
  std::vector<TableKey> tables;
  for (query.first(); !query.eof(); query.next()) {
    TableKey& table = tables.emplace_back();
    table.key = key.asFloat();
    table.numero = numero.asString();
    // A null CANCELADO counts as not cancelled, any non-zero value as cancelled.
    table.cancelled = !cancelado.isNull() && cancelado.asFloat() != 0;
    // The two company codes are compared as text.
    table.otherCompany = empresa.asString() != empresaBase.asString();
    // Only a value of exactly 1 counts as following the base; null or any other value sets
    // notFollowingBase.
    table.notFollowingBase = acompanha.isNull() || acompanha.asFloat() != 1;
    ListedProduct& columns = table.columns;
    // These table-level columns are copied into every new-product row that newProductRow builds
    // for this table.
    columns.numeroTabelaText = table.numero;
    columns.sequencialTabelaPreco = table.key;
    columns.tipoPreco = query.fieldByName("TIPO_PRECO").asString();
    columns.formula = query.fieldByName("FORMULA").asString();
    columns.percentualComissao = number("PERCENTUAL_COMISSAO");
    columns.percentualMargem = number("PERCENTUAL_MARGEM");
    columns.percentualInvestimentos = number("PERCENTUAL_INVESTIMENTOS");
    columns.percentualTaxaContratual = number("PERCENTUAL_TAXA_CONTRATUAL");
    columns.percentualPrazoPagamento = number("PERCENTUAL_PRAZO_PAGAMENTO");
    columns.percentualImpostos = number("PERCENTUAL_IMPOSTOS");
    columns.freteKg = number("FRETE_KG");
    columns.freteTonelada = number("FRETE_TONELADA");
    columns.quantidadeKm = number("QUANTIDADE_KM");
  }
  return tables;
}

void readRows(dataaccess::Query& list, double table, std::vector<ListedProduct>& rows) {
  // Binds the table key, appends every row the reader builds, then closes the query.
  list.paramByName("SEQUENCIAL_TABELA_PRECO").setAsFloat(table);
  list.open();
  const ListedProductReader reader(list);
  for (list.first(); !list.eof(); list.next()) rows.push_back(reader.read());
  list.close();
}

// The listed item of a row becomes the item the pass inserted into the base.
void takeInsertedItem(ListedProduct& row, const ItemChange& change) {
  const PriceInsert& insert = change.insert;
  // precoBase becomes the inserted item's stored price; the row's own preco is left as listed.
  row.precoBase = change.preco;
  row.sequencialCondicaoPagamento = insert.sequencialCondicaoPagamento;
  row.permiteDesconto = insert.permiteDesconto;
  row.calculoAutomatico = insert.calculoAutomatico;
  row.comissao = insert.comissao;
  row.desconto = insert.desconto;
  row.alterado = insert.alterado;
  row.vendaLiberada = insert.vendaLiberada;
  row.permiteAlterarPreco = insert.permiteAlterarPreco;
  row.alterado2 = insert.alterado2;
  row.precoCusto = insert.precoCusto;
  row.vencimentoCusto = insert.vencimentoCusto;
  row.sobConsulta = insert.sobConsulta;
  row.formaApuracao = insert.formaApuracao;
  row.fatorApuracao = insert.fatorApuracao;
}

// A product the pass inserted into the base and the table lacks, listed as
// the list's new-product branch would list it.
ListedProduct newProductRow(const TableKey& table, double product, const ItemChange& change) {
  // Starts from the table's own columns; naoTemBase 0 with novoProduto 1 marks a new product that
  // has a base item.
  ListedProduct row = table.columns;
  row.codigoProdutoText = change.codigoProduto;
  row.sequencialProduto = product;
  row.sequencialItemPreco = 0;  // the base item's key, taken by the insert's sequence
  row.naoTemBase = 0;
  row.novoProduto = 1;
  takeInsertedItem(row, change);
  // A zero margin in the insert keeps the table's PERCENTUAL_MARGEM.
  if (change.insert.percentualMargem != 0) row.percentualMargem = change.insert.percentualMargem;
  return row;
}

// The rows the pass would list for a table once its base holds what the
// pass left there: base prices replaced, base items inserted or deleted,
// and new products listed only with a price above zero. own: the table's
// own items changed before it is priced (the reference table, reached again).
std::vector<ListedProduct> listAfterApply(dataaccess::Connection& connection, const TableKey& table,
                                          const TableChanges& base, const TableChanges* own) {
  std::vector<ListedProduct> rows;
  dataaccess::Query list(connection);
  addLines(list, kAtualizaPrecoStatementLines);
  readRows(list, table.key, rows);
  // Unpriced new products are listed only when the base gains a price above zero on an item priced
  // at zero or below.
  if (base.bringsUnpricedIn) {
    dataaccess::Query unpriced(connection);
    addLines(unpriced, unpricedNewProductLines());
    readRows(unpriced, table.key, rows);
  }
  // Records every product the statements returned, before any row is erased, so the loop at the
  // end never lists a product twice.
  std::unordered_map<double, bool> listed;
  for (ListedProduct& row : rows) {
    listed[row.sequencialProduto] = true;
    // own is given only for the reference table reached again through a cycle: its existing items
    // show the new reference price as their current price, while new-product rows keep theirs.
    if (own != nullptr && row.novoProduto != 1.0) {
      const auto mine = own->byProduct.find(row.sequencialProduto);
      if (mine != own->byProduct.end()) row.preco = mine->second.preco;
    }
    const auto found = base.byProduct.find(row.sequencialProduto);
    if (found == base.byProduct.end()) continue;
    const ItemChange& change = found->second;
    switch (change.kind) {
      case ItemChange::Kind::Priced:
        // A row without a base item keeps its precoBase; only rows with one take the new base
        // price.
        if (row.naoTemBase != 1.0) row.precoBase = change.preco;
        break;
      case ItemChange::Kind::Deleted:
        row.precoBase = 0;
        // An existing item is marked as having no base; a new-product row keeps its flags and,
        // with precoBase now 0, is erased below.
        if (row.novoProduto != 1.0) row.naoTemBase = 1;
        break;
      case ItemChange::Kind::Inserted:
        // Only a row that had no base item takes the inserted item; a row that already had one
        // keeps its own fields.
        if (row.naoTemBase == 1.0) {
          row.naoTemBase = 0;
          takeInsertedItem(row, change);
        }
        break;
    }
  }
  // Example: a new product whose base item was deleted, or whose base price is 0, leaves the list.
  std::erase_if(rows, [](const ListedProduct& row) { return row.novoProduto == 1.0 && row.precoBase <= 0; });
  for (const auto& [product, change] : base.byProduct) {
    // Inserted base items priced above zero that no statement listed are added as new-product
    // rows, one per product, in the map's iteration order.
    if (change.kind != ItemChange::Kind::Inserted || change.preco <= 0 || listed.contains(product)) continue;
    rows.push_back(newProductRow(table, product, change));
  }
  return rows;
}

std::string withoutBoxPrefix(const std::string& text, const ListedProduct& row) {
  // Strips the prefix that productPriceFailureText builds for this row's product and table with an
  // empty message; text without that prefix is returned whole.
  const std::string prefix = productPriceFailureText(row.codigoProdutoText, row.numeroTabelaText, "");
  return text.starts_with(prefix) ? text.substr(prefix.size()) : text;
}

// The price as the pass reads it, or its failure. evaluated is false when
// the evaluation itself failed: the pass then stops before the product's
// adjustment line.
struct Evaluation {
  // The number read from the price name, or a failure text.
  EvaluatedPrice valor;
  bool evaluated = true;
};

Evaluation evaluate(formula::Workbook& workbook, const ListedProduct& row) {
  // The pass shows a formula the engine cannot take in a box of its own and
  // then fails reading `valor`; that first message says more.
  session::ScriptedUserInterface boxes;
  try {
    evaluateListedProduct(workbook, row, boxes);
  } catch (const std::exception& error) {
    // An error while evaluating the row gives evaluated false, with the error's text as the
    // failure.
    return {std::string(error.what()), false};
  }
  try {
    return {workbook.readNameAsNumber(formula::kPriceResultName)};
  } catch (const std::exception& error) {
    // A failure reading the result keeps evaluated true, so the write decision still sees the
    // failed value; the first box's message is preferred over the read error.
    if (!boxes.shown.empty()) return {withoutBoxPrefix(boxes.shown.front().text, row)};
    return {std::string(error.what())};
  }
}

// Applies the decided steps to the product's preview, the table's counts and
// what the table's dependents will list. Returns false at a Failure step.
bool follow(const std::vector<PriceWriteStep>& steps, PreviewProduct& product, DependentTablePreview& table,
            TableChanges& changes) {
  // Each step sets the product's action and new price, counts it on the table and records the
  // change for the table's dependents; steps after a failure are not applied.
  for (const PriceWriteStep& step : steps) {
    const bool carryOn = std::visit(
        [&](const auto& write) {
          using Step = std::decay_t<decltype(write)>;
          if constexpr (std::is_same_v<Step, AdjustmentLine>) {
            // Each adjustment line counts once under its situation, which indexes
            // linesBySituation.
            product.situacao = static_cast<int>(write.situacao);
            ++table.linesBySituation[static_cast<std::size_t>(write.situacao)];
          } else if constexpr (std::is_same_v<Step, PriceInsert>) {
            product.action = PreviewAction::Insert;
            // The insert writes V as evaluated; the column keeps four decimals.
            product.precoNovo = storedPrice(write.preco);
            ++table.inserts;
            // A later step for the same product overwrites its earlier recorded change.
            changes.byProduct[product.sequencialProduto] = {ItemChange::Kind::Inserted, product.precoNovo, false,
                                                            write, product.codigoProduto};
          } else if constexpr (std::is_same_v<Step, PriceUpdate>) {
            product.action = PreviewAction::Update;
            product.precoNovo = storedPrice(write.preco);
            ++table.updates;
            changes.byProduct[product.sequencialProduto] = {ItemChange::Kind::Priced, product.precoNovo, false, {},
                                                            product.codigoProduto};
            // An update from 0 or below to above 0 makes this table's dependents also list their
            // unpriced new products.
            if (product.precoAnterior <= 0 && product.precoNovo > 0) changes.bringsUnpricedIn = true;
          } else if constexpr (std::is_same_v<Step, ItemDeletion>) {
            product.action = PreviewAction::Delete;
            product.precoNovo = 0;
            ++table.deletions;
            changes.byProduct[product.sequencialProduto] = {ItemChange::Kind::Deleted, 0, false, {},
                                                            product.codigoProduto};
          } else {
            // Any other step is taken as the failure: the table keeps the product's code and
            // message, and follow returns false.
            table.failure = PreviewFailure{product.codigoProduto, write.message};
            return false;
          }
          return true;
        },
        step);
    if (!carryOn) return false;
  }
  return true;
}

void orderProducts(DependentTablePreview& table, std::size_t largestCount) {
  // Products whose reference price was flagged below basis come first, each group keeping its
  // listed order.
  std::stable_partition(table.products.begin(), table.products.end(),
                        [](const PreviewProduct& product) { return product.referenceBelowBasis; });
  std::vector<std::size_t>& largest = table.largestChanges;
  for (std::size_t index = 0; index < table.products.size(); ++index) {
    // Indices are taken after the partition, so they point at the reordered products.
    if (table.products[index].relativeChange()) largest.push_back(index);
  }
  const auto magnitude = [&](std::size_t index) { return std::fabs(*table.products[index].relativeChange()); };
  const auto larger = [&](std::size_t left, std::size_t right) { return magnitude(left) > magnitude(right); };
  const std::size_t kept = std::min(largestCount, largest.size());
  // Only the first kept indices are sorted, largest absolute change first; the rest are cut by the
  // resize. Example: 10→12 (0.2) and 10→7 (-0.3) rank the second first.
  std::partial_sort(largest.begin(), largest.begin() + static_cast<std::ptrdiff_t>(kept), largest.end(), larger);
  largest.resize(kept);
}

}  // namespace

// A price of zero or below is always flagged, otherwise one under the basis: 9 against 10 is
// flagged, 10 against 10 is not.
bool priceBelowBasis(double ajustado, double baseCalculo) { return ajustado <= 0 || ajustado < baseCalculo; }

std::optional<double> PreviewProduct::relativeChange() const {
  // Example: 8 → 10 gives 0.25; any action but Update, or a previous price of 0, gives no change.
  if (action != PreviewAction::Update || precoAnterior == 0) return std::nullopt;
  return (precoNovo - precoAnterior) / precoAnterior;
}

std::vector<NewReferencePrice> selectedNewPrices(dataaccess::DataSet& worksheet,
                                                 std::span<const int> filteredRecords) {
  const dataaccess::Field& item = worksheet.fieldByName(fields::SEQUENCIAL_ITEM_PRECO);
  const dataaccess::Field& ajustado = worksheet.fieldByName(fields::AJUSTADO);
  const dataaccess::Field& base = worksheet.fieldByName(fields::BASE_CALCULO);
  const dataaccess::Field& codigo = worksheet.fieldByName(fields::CODIGO_PRODUTO);
  const dataaccess::Field& margemAjustada = worksheet.fieldByName(fields::MARGEM_AJUSTADA);
  std::vector<NewReferencePrice> prices;
  // One price per row that forEachSelectedRow visits, read from the worksheet's record current at
  // each call.
  forEachSelectedRow(worksheet, filteredRecords, [&] {
    prices.push_back({item.asFloat(), ajustado.asFloat(), base.asFloat(), codigo.asString(), margemAjustada.asFloat()});
  });
  return prices;
}

void markBelowMinimumMargin(CascadePreview& preview, std::span<const NewReferencePrice> newPrices,
                            double minimumMargin) {
  preview.minimumMargin = minimumMargin;
  // Replaces any earlier list; a margin equal to the minimum is not listed.
  preview.belowMinimumMargin.clear();
  for (const NewReferencePrice& price : newPrices) {
    if (price.margemAjustada < minimumMargin) preview.belowMinimumMargin.push_back(price);
  }
}

CascadePreviewer::CascadePreviewer(dataaccess::Connection& connection, DependentTablePassSources sources)
    : m_connection(connection), m_sources(std::move(sources)), m_workbook(makeFormulaWorkbook()) {}

CascadePreviewer::~CascadePreviewer() = default;

CascadePreview CascadePreviewer::preview(double referenceTable, std::span<const NewReferencePrice> newPrices,
                                         std::size_t largestCount) {
  CascadePreview result;
  result.scope = m_scope;
  for (const NewReferencePrice& price : newPrices) {
    // Flagged prices are listed in the order given, before anything is read.
    if (priceBelowBasis(price.ajustado, price.baseCalculo)) result.belowBasis.push_back(price);
  }
  // What the reference table holds after the apply; it is also the base changes of every level-1
  // table.
  const TableChanges applied = readReferencePrices(m_connection, referenceTable, newPrices);

  // The pass reads these for every product; nothing writes them meanwhile.
  PriceWriter reader(m_connection);
  // Switches and parameters are read once and shared by every product of every table.
  const double empresa = m_sources.empresaAlmoxarifado();
  PriceWriteInputs inputs;
  inputs.switches = reader.readSwitches(empresa);
  inputs.parametros = reader.reopenParametros(empresa);
  const std::string tipoPrecoReferencia = m_sources.tipoPrecoReferencia();

  // Each table as its base's list names it.
  std::map<std::pair<double, double>, TableKey> listedUnder;
  // Keyed by (base, dependent) because a table reached by two bases is listed under each;
  // dependentTables runs once per table planCascade enters, so the map is complete when the plan
  // returns.
  const std::vector<CascadeTable> plan = planCascade(referenceTable, m_scope, [&](double base) {
    std::vector<double> keys;
    for (TableKey& table : dependentTables(m_connection, base)) {
      keys.push_back(table.key);
      listedUnder[{base, table.key}] = std::move(table);
    }
    return keys;
  });
  // Each priced table's changes, by table; the plan's level order prices a base before the tables
  // listed from it.
  std::unordered_map<double, TableChanges> changesOf{{referenceTable, applied}};

  for (const CascadeTable& planned : plan) {
    const TableKey& tableKey = listedUnder.at({planned.base, planned.key});
    DependentTablePreview& table = result.tables.emplace_back();
    table.sequencialTabelaPreco = tableKey.key;
    table.numeroTabela = tableKey.numero;
    table.sequencialTabelaBase = planned.base;
    table.level = planned.level;
    table.cycle = planned.cycle;
    table.cancelled = tableKey.cancelled;
    table.otherCompany = tableKey.otherCompany;
    table.notFollowingBase = tableKey.notFollowingBase;
    // A table priced for the first time gets an empty entry here; the reference table reached
    // again adds to the copy of applied.
    TableChanges& changes = changesOf[planned.key];
    // own is set only for the reference table reached again through a cycle.
    const TableChanges* own = planned.key == referenceTable ? &applied : nullptr;
    std::vector<ListedProduct> rows;
    try {
      rows = listAfterApply(m_connection, tableKey, changesOf[planned.base], own);
    } catch (const std::exception& error) {
      // A failed listing leaves the table without products, and its dependents then see no changes
      // from it.
      table.failure = PreviewFailure{{}, error.what()};
      continue;
    }
    table.products.reserve(rows.size());
    // The formula shown is the first row's; rows of one table carry the table's formula.
    if (!rows.empty()) table.formula = rows.front().formula;
    for (std::size_t index = 0; index < rows.size(); ++index) {
      const ListedProduct& row = rows[index];
      PreviewProduct& product = table.products.emplace_back();
      product.sequencialProduto = row.sequencialProduto;
      product.codigoProduto = row.codigoProdutoText;
      // A new-product row shows item 0, since its item does not exist yet.
      product.sequencialItemPreco = row.novoProduto == 1.0 ? 0 : row.sequencialItemPreco;
      // Both prices start from the listed one; follow overwrites precoNovo only when a write is
      // decided.
      product.precoAnterior = row.preco;
      product.precoBase = row.precoBase;
      product.formulaInputs = priceFormulaInputs(row);
      product.precoNovo = row.preco;
      const auto found = applied.byProduct.find(row.sequencialProduto);
      product.referenceBelowBasis = found != applied.byProduct.end() && found->second.belowBasis;

      // inputs is reused across products; every field that differs per row is set anew below.
      inputs.row = row;
      Evaluation evaluation = evaluate(*m_workbook, row);
      inputs.valor = std::move(evaluation.valor);
      // precoCalculado is set only when the evaluation gave a number.
      if (const double* price = std::get_if<double>(&inputs.valor)) product.precoCalculado = *price;
      // Only new-product rows carry the reference price type.
      inputs.tipoPrecoReferencia = row.novoProduto == 1.0 ? tipoPrecoReferencia : std::string();
      // The item's own flags only shape the update's flags, not its price.
      inputs.campos = needsCurrentFields(inputs) ? std::optional<CurrentItemFields>(CurrentItemFields{})
                                                 : std::nullopt;
      // Any id but 0: the pass always has the table's adjustment record here.
      const std::vector<PriceWriteStep> steps =
          evaluation.evaluated ? decidePriceWrites(inputs, 1)
                               : std::vector<PriceWriteStep>{Failure{std::get<std::string>(inputs.valor)}};
      if (!follow(steps, product, table, changes)) {
        // Example: a failure at index 2 of 10 rows leaves 7 rows skipped.
        table.skipped = static_cast<int>(rows.size() - index - 1);
        break;
      }
    }
    // Ordering runs also after a failure, over the products reached.
    orderProducts(table, largestCount);
  }
  return result;
}

}  // namespace pricing
