// Price endings: rounding an adjusted price to what shoppers see, either an
// ending of the cents (",90", ",99", any cents typed) or a step (0,05, 0,10,
// 0,50, 1,00), up, to the nearest or down. Run last, after margins and hand
// edits, since a surcharge after the ending would spoil it.
//
// Prices are worked in whole ten-thousandths, after the 15-digit value is
// taken and rounded to the 4 places the price table stores, so that a price
// such as 12.899999999999999 ends as 12,90 and not 13,90. A tie of "mais
// próximo" goes up.
//
//   PriceEndingRule rule{PriceEndingKind::Ending, 0.90, RoundingDirection::Up};
//   roundPrice(12.34, rule);                 // 12.90
//   roundPrice(0.03, {PriceEndingKind::Step, 0.05, RoundingDirection::Down});  // 0
//   parsePriceEndingRule("passo:0.05:baixo");      // the batch option and the remembered rule
//   priceEndingRuleText(rule);                     // "final:0.90:cima"
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pricing {

enum class PriceEndingKind { Ending, Step };
enum class RoundingDirection { Up, Nearest, Down };

struct PriceEndingRule {
  PriceEndingKind kind = PriceEndingKind::Ending;
  // Ending: the cents, 0 to 0,99 (0 gives whole prices). Step: above 0.
  double value = 0.90;
  RoundingDirection direction = RoundingDirection::Nearest;

  bool operator==(const PriceEndingRule&) const = default;
};

// A rule that cannot be used: a negative or zero step, cents outside 0..0,99
// or with more than two places, a text that is no rule.
class PriceEndingError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Throws PriceEndingError for a rule that cannot be used.
void checkPriceEndingRule(const PriceEndingRule& rule);

// The price the rule gives, in the 4 places a price is stored with. May be
// 0 or negative (a price below one step rounded down, an ending below the
// price's whole part): the caller decides what such a price means. Throws
// PriceEndingError for a rule that cannot be used.
double roundPrice(double price, const PriceEndingRule& rule);

// "final:0.90:cima", "passo:0.05:proximo", "passo:1:baixo": the kind, the
// value (full stop or comma as decimal separator) and the direction (cima,
// proximo or baixo; proximo when left out). Throws PriceEndingError naming
// what is wrong.
PriceEndingRule parsePriceEndingRule(std::string_view text);

// The text parsePriceEndingRule reads back (full stop, two places).
std::string priceEndingRuleText(const PriceEndingRule& rule);

// For the analyst: "final ,90 para cima", "passo de 0,05 para o mais próximo".
std::string priceEndingRuleDescription(const PriceEndingRule& rule);

}  // namespace pricing
