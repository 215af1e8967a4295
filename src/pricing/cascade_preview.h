// What the dependent-table pass would do if the given new prices of the
// reference table were applied, computed without writing anything. The
// tables the pass prices (cascade_levels.h: those based directly on the
// reference table, or every level below it) are listed with the pass's own
// product list, in the pass's order; each listed product takes its base's
// price as the pass leaves it (a new reference price rounded to 4 places, as
// the apply stores it; an updated, inserted or deleted item of a table priced
// before), is evaluated with the table's formula and goes through the same
// write decisions the pass makes (decidePriceWrites).
//
// Below the first level the flags an updated base item takes from its own
// base (PERMITE_DESCONTO and the like) are not followed, and a row whose
// base item the pass deleted keeps that item's flags in place of the
// table's own: flags shape the flags a dependent item takes and the
// formula's flag inputs, never a price the stored formulas compute from the
// base price.
//
// Like the pass, a table stops at its first product whose price cannot be
// read: the steps that product would commit before the failure are counted,
// the rest of the table is not.
//
//   pricing::CascadePreviewer previewer(connection, {[] { return empresa; }, [] { return tipoPreco; }});
//   pricing::CascadePreview preview = previewer.preview(referenceKey, newPrices);
//   for (const pricing::DependentTablePreview& table : preview.tables) ...
//
// Reading the lists is the only database work; errors of the data layer
// (the list of dependent tables, the reference items, the company's
// parameters) leave preview(). An error in one dependent table's list is
// recorded as that table's failure, as the pass shows it and goes on.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pricing/dependent_table_pass.h"
#include "pricing/price_formula_loading.h"

namespace dataaccess {
class Connection;
class DataSet;
}  // namespace dataaccess

namespace formula {
class Workbook;
}

namespace pricing {

// One new price of the reference table, as a selected worksheet row gives it.
struct NewReferencePrice {
  double sequencialItemPreco = 0;  // the reference table's item
  double ajustado = 0;             // the price the apply writes (it rounds to 4 places)
  double baseCalculo = 0;          // the row's basis of calculation
  std::string codigoProduto;       // for the analyst
  double margemAjustada = 0;       // the row's adjusted margin (Marg.Aj.)
};

// A new price below its basis of calculation (a negative adjusted margin)
// or not above zero. Shared by the worksheet's mark and the preview.
bool priceBelowBasis(double ajustado, double baseCalculo);

// What becomes of one listed product of a dependent table.
enum class PreviewAction { None, Update, Insert, Delete };

struct PreviewProduct {
  double sequencialProduto = 0;
  std::string codigoProduto;
  double sequencialItemPreco = 0;  // the dependent table's item; 0 when it lacks the product
  double precoAnterior = 0;        // the dependent table's current price
  double precoBase = 0;            // the base price the formula is given
  std::optional<double> precoCalculado;  // V; empty when it could not be read
  PreviewAction action = PreviewAction::None;
  double precoNovo = 0;  // the price after the pass (an update is stored rounded to 4 places)
  std::optional<int> situacao;  // the adjustment line's situation; empty when no line is written
  bool referenceBelowBasis = false;  // its new reference price is below basis or zero
  PriceFormulaInputs formulaInputs{};  // what the formula was given, precoBase among them

  // The dependent table has the product after the pass (precoNovo is its price).
  bool holdsItem() const {
    return action == PreviewAction::Insert ||
           (action != PreviewAction::Delete && sequencialItemPreco != 0);
  }
  // (precoNovo - precoAnterior) / precoAnterior for an update; empty otherwise.
  std::optional<double> relativeChange() const;
};

struct PreviewFailure {
  std::string codigoProduto;  // empty when the table's list could not be read
  std::string message;        // the error's own message
};

struct DependentTablePreview {
  double sequencialTabelaPreco = 0;
  std::string numeroTabela;
  double sequencialTabelaBase = 0;  // the table it is priced from
  int level = 1;                    // 1: based directly on the reference table
  bool cycle = false;  // leads back to itself through its bases: priced once, its dependents not again
  // The pass re-prices the table all the same; the preview says so.
  bool cancelled = false;         // CANCELADO not 0
  bool otherCompany = false;      // another company than the reference table's
  bool notFollowingBase = false;  // ATUALIZA_CONFORME_TABELA_BASE not 1
  std::string formula;  // the table's stored formula; blank: the base price is the price
  int updates = 0;
  int inserts = 0;
  int deletions = 0;
  std::array<int, 3> linesBySituation{};  // adjustment lines of situation 0, 1 and 2
  std::optional<PreviewFailure> failure;  // the product (or list) that stops the table
  int skipped = 0;                        // listed products after the failure, not reached
  // Every product the pass reaches, products of flagged reference prices
  // first, otherwise in the list's order.
  std::vector<PreviewProduct> products;
  // Indexes into products of the updates with the largest relative change
  // (by magnitude), largest first.
  std::vector<std::size_t> largestChanges;
};

struct CascadePreview {
  CascadeScope scope = CascadeScope::DirectDependents;  // what the pass was predicted for
  // The new prices below their basis or not above zero, in the given order.
  std::vector<NewReferencePrice> belowBasis;
  // The tables the pass prices, in its order.
  std::vector<DependentTablePreview> tables;
  // The company's minimum margin, when one is set (markBelowMinimumMargin),
  // and the new prices whose adjusted margin lies below it, in the given order.
  std::optional<double> minimumMargin;
  std::vector<NewReferencePrice> belowMinimumMargin;
};

// Records the minimum margin and the new prices below it: a warning beside
// the prices below their basis, never a refusal.
void markBelowMinimumMargin(CascadePreview& preview, std::span<const NewReferencePrice> newPrices,
                            double minimumMargin);

// The selected rows of the worksheet (SEQUENCIAL_ITEM_PRECO, AJUSTADO,
// BASE_CALCULO, CODIGO_PRODUTO, MARGEM_AJUSTADA) among the filtered records, in their order.
std::vector<NewReferencePrice> selectedNewPrices(dataaccess::DataSet& worksheet,
                                                 std::span<const int> filteredRecords);

class CascadePreviewer {
 public:
  // sources: the same the pass reads (company, reference price type).
  CascadePreviewer(dataaccess::Connection& connection, DependentTablePassSources sources);
  ~CascadePreviewer();
  CascadePreviewer(const CascadePreviewer&) = delete;
  CascadePreviewer& operator=(const CascadePreviewer&) = delete;

  // The pass over the tables based on referenceTable after newPrices were
  // applied to it. A price whose item is not in referenceTable is ignored.
  // largestCount: how many updates largestChanges keeps per table.
  CascadePreview preview(double referenceTable, std::span<const NewReferencePrice> newPrices,
                         std::size_t largestCount = 10);
  // The pass's scope to predict; DirectDependents until told otherwise.
  void setCascadeScope(CascadeScope scope) { m_scope = scope; }

 private:
  dataaccess::Connection& m_connection;
  DependentTablePassSources m_sources;
  CascadeScope m_scope = CascadeScope::DirectDependents;
  std::unique_ptr<formula::Workbook> m_workbook;
};

}  // namespace pricing
