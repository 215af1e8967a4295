// "Arredondar" on the worksheet: the selected rows' "Ajustado" rounded by a
// price-ending rule, each changed row posted through the worksheet's post
// rule (so "Marg.Aj." follows), as if the analyst had typed the new price.
// A row whose rounded price would be zero or below its basis of calculation
// is left as it is; one already on the rule is not posted. A message ends
// the action with the counts.
//
//   pricing::RoundingOutcome outcome = pricing::roundSelectedPrices(
//       planilha, grid.filteredRecords(), rule, margens, ui);
//
// Errors of a post leave the walk as in the margin rules: rows posted before
// keep their new prices.
#pragma once

#include <span>
#include <string>

#include "pricing/price_ending.h"

namespace dataaccess {
class DataSet;
}

namespace session {
class UserInterface;
}

namespace pricing {

class WorksheetMargins;

inline constexpr const char* kTextoArredondarSemSelecao = "Para arredondar, é necessário selecionar os produtos!";

struct RoundingCounts {
  int changed = 0;    // posted with the rounded price
  int unchanged = 0;  // already on the rule
  int leftAlone = 0;  // the rounded price would be zero or below the basis
};

enum class RoundingResult { Done, WorksheetEmpty, NothingSelected };

struct RoundingOutcome {
  RoundingResult result = RoundingResult::Done;
  RoundingCounts counts;
};

// The closing message: "Arredondamento (final ,90 para cima) concluído: 3
// preços alterados, 1 já estava no arredondamento, 2 deixados como estavam
// (ficariam zerados ou abaixo da base de cálculo)."
std::string roundingMessage(const PriceEndingRule& rule, const RoundingCounts& counts);

// Nothing happens on an empty worksheet; with no row selected the warning
// kTextoArredondarSemSelecao is shown. Otherwise the rows are rounded and
// the closing message is shown as information.
RoundingOutcome roundSelectedPrices(dataaccess::DataSet& worksheet, std::span<const int> filteredRecords,
                                    const PriceEndingRule& rule, WorksheetMargins& margins,
                                    session::UserInterface& ui);

}  // namespace pricing
