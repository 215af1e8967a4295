// Rounding the selected rows' adjusted prices.
#include "pricing/worksheet_rounding.h"

#include "dataaccess/data_set.h"
#include "dataaccess/field.h"
#include "pricing/cascade_preview.h"
#include "pricing/margin_rules.h"
#include "pricing/worksheet_fields.h"
#include "pricing/worksheet_selection.h"
#include "session/user_interface.h"

namespace pricing {

namespace {

// counted(1, ...) gives "1 preço alterado"; counted(3, ...) gives "3 preços alterados".
std::string counted(int count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

// The changed count is always reported; the other two appear only when above zero. For example, 4
// changed and 1 left alone gives "...: 4 preços alterados, 1 deixado como estava (...)."
std::string roundingMessage(const PriceEndingRule& rule, const RoundingCounts& counts) {
  std::string text = "Arredondamento (" + priceEndingRuleDescription(rule) + ") concluído: " +
                     counted(counts.changed, "preço alterado", "preços alterados");
  if (counts.unchanged > 0) {
    text += ", " + counted(counts.unchanged, "já estava no arredondamento", "já estavam no arredondamento");
  }
  if (counts.leftAlone > 0) {
    text += ", " + counted(counts.leftAlone, "deixado como estava (ficaria zerado ou abaixo da base de cálculo)",
                           "deixados como estavam (ficariam zerados ou abaixo da base de cálculo)");
  }
  return text + ".";
}

RoundingOutcome roundSelectedPrices(dataaccess::DataSet& worksheet, std::span<const int> filteredRecords,
                                    const PriceEndingRule& rule, WorksheetMargins& margins,
                                    session::UserInterface& ui) {
  RoundingOutcome outcome;
  // An inactive or empty worksheet returns WorksheetEmpty without any message.
  if (!worksheet.active() || worksheet.isEmpty()) {
    outcome.result = RoundingResult::WorksheetEmpty;
    return outcome;
  }
  if (ContaSelecionados(worksheet, filteredRecords) == 0) {
    ui.showMessage(kTextoArredondarSemSelecao, session::MessageIcon::Warning);
    outcome.result = RoundingResult::NothingSelected;
    return outcome;
  }
  // Runs before any row is edited, so the rule is checked once for the whole run.
  checkPriceEndingRule(rule);
  dataaccess::Field& ajustado = worksheet.fieldByName(fields::AJUSTADO);
  const dataaccess::Field& base = worksheet.fieldByName(fields::BASE_CALCULO);
  RoundingCounts& counts = outcome.counts;
  // The body reads the fields of the current record. Because the test is exact equality, a price
  // that is already rounded counts as unchanged and is not edited. A rounded price that
  // priceBelowBasis rejects is skipped. Only the remaining rows are edited and posted.
  forEachSelectedRow(worksheet, filteredRecords, [&] {
    const double current = ajustado.asFloat();
    const double rounded = roundPrice(current, rule);
    if (rounded == current) {
      ++counts.unchanged;
      return;
    }
    if (priceBelowBasis(rounded, base.asFloat())) {
      ++counts.leftAlone;
      return;
    }
    worksheet.edit();
    ajustado.setAsFloat(rounded);
    // As a typed price: the post recalculates the row while Alteracao holds.
    margins.viewPlanilhaAJUSTADOPropertiesEditValueChanged();
    worksheet.post();
    ++counts.changed;
  });
  // One summary message is shown at the end, even when every row was unchanged or left alone.
  ui.showMessage(roundingMessage(rule, counts), session::MessageIcon::Information);
  return outcome;
}

}  // namespace pricing
