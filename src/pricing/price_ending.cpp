// Price endings in whole ten-thousandths.
#include "pricing/price_ending.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "base/decimal15.h"
#include "dataaccess/format_settings.h"

namespace pricing {

namespace {

// One unit is 10000 ticks, so 12.90 is 129000.
constexpr std::int64_t kTicksPerUnit = 10000;
// NUMBER(14,4) holds ten integer digits; a price past that is no price.
constexpr double kLargestPrice = 1e10;

std::int64_t ticksOf(double value) {
  // Rounding to 4 places before scaling makes 12.899999999999999 become 12.9, which is 129000
  // ticks, not one tick short.
  return std::llround(base::roundShown(value, 4, base::RoundingMode::HalfAwayFromZero) * kTicksPerUnit);
}

std::int64_t floorDivision(std::int64_t numerator, std::int64_t denominator) {
  const std::int64_t quotient = numerator / denominator;
  // C++ division truncates toward zero. This floors instead: -7 / 10 gives 0 with remainder -7, so
  // the result is -1.
  return (numerator % denominator != 0 && numerator < 0) ? quotient - 1 : quotient;
}

// The point of the grid offset + k x period that the direction picks for ticks.
std::int64_t onGrid(std::int64_t ticks, std::int64_t period, std::int64_t offset, RoundingDirection direction) {
  // The greatest grid point not above ticks. For ending 0,90 and price 12.34: (123400 - 9000)
  // floored by 10000 is 11, so below is 119000 (11.90) and above is 129000 (12.90).
  const std::int64_t below = floorDivision(ticks - offset, period) * period + offset;
  if (below == ticks) return ticks;
  const std::int64_t above = below + period;
  switch (direction) {
    case RoundingDirection::Up:
      return above;
    case RoundingDirection::Down:
      return below;
    case RoundingDirection::Nearest:
      break;
  }
  // Nearest for 12.34 compares 4400 below with 5600 above and picks 11.90. Because the test is
  // strict, an exact tie goes above.
  return ticks - below < above - ticks ? below : above;
}

std::string trimmedDecimals(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", value);
  std::string result(text);
  while (result.size() > 1 && result.back() == '0' && result[result.size() - 3] != '.') result.pop_back();
  return result;
}

std::string_view directionWord(RoundingDirection direction) {
  switch (direction) {
    case RoundingDirection::Up:
      return "cima";
    case RoundingDirection::Down:
      return "baixo";
    case RoundingDirection::Nearest:
      break;
  }
  // These words are exactly the directions parsePriceEndingRule accepts, so the text reads back.
  return "proximo";
}

}  // namespace

void checkPriceEndingRule(const PriceEndingRule& rule) {
  if (!std::isfinite(rule.value)) throw PriceEndingError("O valor do arredondamento não é um número.");
  if (rule.kind == PriceEndingKind::Step) {
    // A step must be at least one tick: 0.00004 rounds to 0 ticks and is refused, while 0.00005
    // gives 1 tick.
    if (rule.value <= 0 || ticksOf(rule.value) <= 0) {
      throw PriceEndingError("O passo do arredondamento deve ser maior que zero (de 0,0001 em diante).");
    }
    if (rule.value >= kLargestPrice) throw PriceEndingError("O passo do arredondamento é grande demais.");
    return;
  }
  // round15 removes binary noise in value*100, so whole cents compare equal to their floor. 0.905
  // gives 90.5 and is refused.
  const double cents = base::round15(rule.value * 100);
  if (rule.value < 0 || cents >= 100 || cents != std::floor(cents)) {
    throw PriceEndingError("O final do arredondamento deve ser de 0,00 a 0,99 (centavos).");
  }
}

double roundPrice(double price, const PriceEndingRule& rule) {
  checkPriceEndingRule(rule);
  // The range check comes before ticksOf, keeping the scaled value (at most 1e14) well inside
  // int64.
  if (!std::isfinite(price) || std::fabs(price) >= kLargestPrice) {
    throw PriceEndingError("O preço não pode ser arredondado: fora da faixa de um preço.");
  }
  const std::int64_t ticks = ticksOf(price);
  const std::int64_t rounded =
      rule.kind == PriceEndingKind::Step
          ? onGrid(ticks, ticksOf(rule.value), 0, rule.direction)
          : onGrid(ticks, kTicksPerUnit, std::llround(rule.value * 100) * (kTicksPerUnit / 100), rule.direction);
  return static_cast<double>(rounded) / static_cast<double>(kTicksPerUnit);
}

PriceEndingRule parsePriceEndingRule(std::string_view text) {
  // Every failure quotes the whole text and the accepted forms.
  const auto fail = [&](const std::string& why) -> PriceEndingError {
    return PriceEndingError("Regra de arredondamento '" + std::string(text) + "' inválida: " + why +
                            " (use final:0.90:cima, passo:0.05:proximo ou passo:1:baixo).");
  };
  const std::size_t firstColon = text.find(':');
  if (firstColon == std::string_view::npos) throw fail("falta o valor");
  const std::string_view kind = text.substr(0, firstColon);
  std::string_view rest = text.substr(firstColon + 1);
  const std::size_t secondColon = rest.find(':');
  std::string value(rest.substr(0, secondColon));
  // With no second colon the direction defaults to proximo. Anything after a second colon, further
  // colons included, is taken as the direction.
  const std::string_view direction =
      secondColon == std::string_view::npos ? std::string_view("proximo") : rest.substr(secondColon + 1);

  PriceEndingRule rule;
  if (kind == "final") {
    rule.kind = PriceEndingKind::Ending;
  } else if (kind == "passo") {
    rule.kind = PriceEndingKind::Step;
  } else {
    throw fail("o tipo é final ou passo");
  }
  for (char& character : value) {
    // The comma becomes a full stop because from_chars reads only the full stop as decimal
    // separator.
    if (character == ',') character = '.';
  }
  // A value typed as ",05" becomes "0.05".
  if (!value.empty() && value.front() == '.') value.insert(value.begin(), '0');
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), rule.value);
  // An empty value, or trailing characters such as "0.9x", is refused because the parse must
  // consume the whole value.
  if (value.empty() || error != std::errc() || end != value.data() + value.size()) throw fail("o valor não é um número");
  if (direction == "cima") {
    rule.direction = RoundingDirection::Up;
  } else if (direction == "baixo") {
    rule.direction = RoundingDirection::Down;
  } else if (direction == "proximo" || direction == "próximo") {
    rule.direction = RoundingDirection::Nearest;
  } else {
    throw fail("a direção é cima, proximo ou baixo");
  }
  try {
    checkPriceEndingRule(rule);
  } catch (const PriceEndingError& error) {
    // The range check's message is wrapped so the analyst also sees the text that failed.
    throw fail(error.what());
  }
  return rule;
}

std::string priceEndingRuleText(const PriceEndingRule& rule) {
  // An Ending of 0.9 going Up gives "final:0.90:cima".
  return std::string(rule.kind == PriceEndingKind::Step ? "passo:" : "final:") + trimmedDecimals(rule.value) + ":" +
         std::string(directionWord(rule.direction));
}

std::string priceEndingRuleDescription(const PriceEndingRule& rule) {
  std::string text;
  if (rule.kind == PriceEndingKind::Step) {
    // A step of whole cents is shown with 2 places: 1.0 times 100 is whole. A step like 0.0125
    // (1.25 cents) is shown with 4.
    text = "passo de " + dataaccess::formatFixed(rule.value, rule.value * 100 == std::floor(rule.value * 100) ? 2 : 4,
                                                  true);
  } else {
    const std::string cents = dataaccess::formatFixed(rule.value, 2, false);
    // The last three characters of the formatted value are the separator and the two cents, such
    // as ",90".
    text = "final " + cents.substr(cents.size() - 3);
  }
  switch (rule.direction) {
    case RoundingDirection::Up:
      return text + " para cima";
    case RoundingDirection::Down:
      return text + " para baixo";
    case RoundingDirection::Nearest:
      break;
  }
  return text + " mais próximo";
}

}  // namespace pricing
