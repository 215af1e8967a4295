// The cascade preview: the dependent-table pass's decisions on new reference
// prices, without a write.
#include "pricing/cascade_preview.h"

#include <algorithm>
#include <cmath>
#include <exception>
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

struct NewBasePrice {
  double preco = 0;
  bool belowBasis = false;
};

// The new prices by product, and the products whose stored price keeps them
// out of the product list today while their new one brings them in.
struct ReferencePrices {
  std::unordered_map<double, NewBasePrice> byProduct;
  bool bringsUnpricedIn = false;
};

template <typename Lines>
void addLines(dataaccess::Query& query, const Lines& lines) {
  for (const auto& line : lines) query.sql().add(std::string(line));
}

ReferencePrices readReferencePrices(dataaccess::Connection& connection, double referenceTable,
                                    std::span<const NewReferencePrice> newPrices) {
  std::unordered_map<double, const NewReferencePrice*> byItem;
  for (const NewReferencePrice& price : newPrices) byItem[price.sequencialItemPreco] = &price;

  dataaccess::Query items(connection);
  addLines(items, kPreviewItensReferenciaLines);
  items.paramByName("SEQUENCIAL_TABELA_PRECO").setAsFloat(referenceTable);
  items.open();
  const dataaccess::Field& item = items.fieldByName("SEQUENCIAL_ITEM_PRECO");
  const dataaccess::Field& product = items.fieldByName("SEQUENCIAL_PRODUTO");
  const dataaccess::Field& stored = items.fieldByName("PRECO");
  ReferencePrices prices;
  for (items.first(); !items.eof(); items.next()) {
    const auto found = byItem.find(item.asFloat());
    if (found == byItem.end()) continue;
    const NewReferencePrice& price = *found->second;
    const double newPrice = storedPrice(price.ajustado);
    prices.byProduct[product.asFloat()] = {newPrice, priceBelowBasis(price.ajustado, price.baseCalculo)};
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
  std::vector<TableKey> tables;
  for (query.first(); !query.eof(); query.next()) {
    tables.push_back({key.asFloat(), numero.asString(), !cancelado.isNull() && cancelado.asFloat() != 0,
                      empresa.asString() != empresaBase.asString(), acompanha.isNull() || acompanha.asFloat() != 1});
  }
  return tables;
}

void readRows(dataaccess::Query& list, double table, std::vector<ListedProduct>& rows) {
  list.paramByName("SEQUENCIAL_TABELA_PRECO").setAsFloat(table);
  list.open();
  const ListedProductReader reader(list);
  for (list.first(); !list.eof(); list.next()) rows.push_back(reader.read());
  list.close();
}

// The rows the pass would list once the new prices are stored: the base
// price replaced, and new products listed only with a price above zero.
std::vector<ListedProduct> listAfterApply(dataaccess::Connection& connection, double table,
                                          const ReferencePrices& prices) {
  std::vector<ListedProduct> rows;
  dataaccess::Query list(connection);
  addLines(list, kAtualizaPrecoStatementLines);
  readRows(list, table, rows);
  if (prices.bringsUnpricedIn) {
    dataaccess::Query unpriced(connection);
    addLines(unpriced, unpricedNewProductLines());
    readRows(unpriced, table, rows);
  }
  std::erase_if(rows, [&](ListedProduct& row) {
    const auto found = prices.byProduct.find(row.sequencialProduto);
    if (row.naoTemBase != 1.0 && found != prices.byProduct.end()) row.precoBase = found->second.preco;
    return row.novoProduto == 1.0 && row.precoBase <= 0;
  });
  return rows;
}

std::string withoutBoxPrefix(const std::string& text, const ListedProduct& row) {
  const std::string prefix = falhaPrecoProduto(row.codigoProdutoText, row.numeroTabelaText, "");
  return text.starts_with(prefix) ? text.substr(prefix.size()) : text;
}

// The price as the pass reads it, or its failure. evaluated is false when
// the evaluation itself failed: the pass then stops before the product's
// adjustment line.
struct Evaluation {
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
    return {std::string(error.what()), false};
  }
  try {
    return {workbook.readNameAsNumber(formula::kPriceResultName)};
  } catch (const std::exception& error) {
    if (!boxes.shown.empty()) return {withoutBoxPrefix(boxes.shown.front().text, row)};
    return {std::string(error.what())};
  }
}

// Applies the decided steps to the product's preview and the table's counts.
// Returns false at a Failure step.
bool follow(const std::vector<PriceWriteStep>& steps, PreviewProduct& product, DependentTablePreview& table) {
  for (const PriceWriteStep& step : steps) {
    const bool carryOn = std::visit(
        [&](const auto& write) {
          using Step = std::decay_t<decltype(write)>;
          if constexpr (std::is_same_v<Step, AdjustmentLine>) {
            product.situacao = static_cast<int>(write.situacao);
            ++table.linesBySituation[static_cast<std::size_t>(write.situacao)];
          } else if constexpr (std::is_same_v<Step, PriceInsert>) {
            product.action = PreviewAction::Insert;
            product.precoNovo = write.preco;
            ++table.inserts;
          } else if constexpr (std::is_same_v<Step, PriceUpdate>) {
            product.action = PreviewAction::Update;
            product.precoNovo = storedPrice(write.preco);
            ++table.updates;
          } else if constexpr (std::is_same_v<Step, ItemDeletion>) {
            product.action = PreviewAction::Delete;
            product.precoNovo = 0;
            ++table.deletions;
          } else {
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
  std::stable_partition(table.products.begin(), table.products.end(),
                        [](const PreviewProduct& product) { return product.referenceBelowBasis; });
  std::vector<std::size_t>& largest = table.largestChanges;
  for (std::size_t index = 0; index < table.products.size(); ++index) {
    if (table.products[index].relativeChange()) largest.push_back(index);
  }
  const auto magnitude = [&](std::size_t index) { return std::fabs(*table.products[index].relativeChange()); };
  const auto larger = [&](std::size_t left, std::size_t right) { return magnitude(left) > magnitude(right); };
  const std::size_t kept = std::min(largestCount, largest.size());
  std::partial_sort(largest.begin(), largest.begin() + static_cast<std::ptrdiff_t>(kept), largest.end(), larger);
  largest.resize(kept);
}

}  // namespace

bool priceBelowBasis(double ajustado, double baseCalculo) { return ajustado <= 0 || ajustado < baseCalculo; }

std::optional<double> PreviewProduct::relativeChange() const {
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
  forEachSelectedRow(worksheet, filteredRecords, [&] {
    prices.push_back({item.asFloat(), ajustado.asFloat(), base.asFloat(), codigo.asString(), margemAjustada.asFloat()});
  });
  return prices;
}

void markBelowMinimumMargin(CascadePreview& preview, std::span<const NewReferencePrice> newPrices,
                            double minimumMargin) {
  preview.minimumMargin = minimumMargin;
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
  for (const NewReferencePrice& price : newPrices) {
    if (priceBelowBasis(price.ajustado, price.baseCalculo)) result.belowBasis.push_back(price);
  }
  const ReferencePrices prices = readReferencePrices(m_connection, referenceTable, newPrices);

  // The pass reads these for every product; nothing writes them meanwhile.
  PriceWriter reader(m_connection);
  const double empresa = m_sources.empresaAlmoxarifado();
  PriceWriteInputs inputs;
  inputs.switches = reader.readSwitches(empresa);
  inputs.parametros = reader.reopenParametros(empresa);
  const std::string tipoPrecoReferencia = m_sources.tipoPrecoReferencia();

  for (const TableKey& tableKey : dependentTables(m_connection, referenceTable)) {
    DependentTablePreview& table = result.tables.emplace_back();
    table.sequencialTabelaPreco = tableKey.key;
    table.numeroTabela = tableKey.numero;
    table.cancelled = tableKey.cancelled;
    table.otherCompany = tableKey.otherCompany;
    table.notFollowingBase = tableKey.notFollowingBase;
    std::vector<ListedProduct> rows;
    try {
      rows = listAfterApply(m_connection, tableKey.key, prices);
    } catch (const std::exception& error) {
      table.failure = PreviewFailure{{}, error.what()};
      continue;
    }
    table.products.reserve(rows.size());
    if (!rows.empty()) table.formula = rows.front().formula;
    for (std::size_t index = 0; index < rows.size(); ++index) {
      const ListedProduct& row = rows[index];
      PreviewProduct& product = table.products.emplace_back();
      product.sequencialProduto = row.sequencialProduto;
      product.codigoProduto = row.codigoProdutoText;
      product.sequencialItemPreco = row.novoProduto == 1.0 ? 0 : row.sequencialItemPreco;
      product.precoAnterior = row.preco;
      product.precoBase = row.precoBase;
      product.formulaInputs = priceFormulaInputs(row);
      product.precoNovo = row.preco;
      const auto found = prices.byProduct.find(row.sequencialProduto);
      product.referenceBelowBasis = found != prices.byProduct.end() && found->second.belowBasis;

      inputs.row = row;
      Evaluation evaluation = evaluate(*m_workbook, row);
      inputs.valor = std::move(evaluation.valor);
      if (const double* price = std::get_if<double>(&inputs.valor)) product.precoCalculado = *price;
      inputs.tipoPrecoReferencia = row.novoProduto == 1.0 ? tipoPrecoReferencia : std::string();
      // The item's own flags only shape the update's flags, not its price.
      inputs.campos = needsCurrentFields(inputs) ? std::optional<CurrentItemFields>(CurrentItemFields{})
                                                 : std::nullopt;
      // Any id but 0: the pass always has the table's adjustment record here.
      const std::vector<PriceWriteStep> steps =
          evaluation.evaluated ? decidePriceWrites(inputs, 1)
                               : std::vector<PriceWriteStep>{Failure{std::get<std::string>(inputs.valor)}};
      if (!follow(steps, product, table)) {
        table.skipped = static_cast<int>(rows.size() - index - 1);
        break;
      }
    }
    orderProducts(table, largestCount);
  }
  return result;
}

}  // namespace pricing
