// Price endings as tables of cases: endings and steps in the three
// directions, ties, prices below one step, 15-digit values, rules refused,
// and the rule's text as the batch option and the remembered rule give it;
// then "Arredondar" over a small worksheet wired as the screen wires it.
#include "pricing/price_ending.h"

#include <gtest/gtest.h>

#include "dataaccess/data_set.h"
#include "dataaccess/format_settings.h"
#include "pricing/margin_rules.h"
#include "pricing/worksheet_fields.h"
#include "pricing/worksheet_rounding.h"
#include "session/scripted_user_interface.h"
#include "support/worksheet_rows.h"

namespace pricing {
namespace {

// These short names keep each table row below on one line, and every rule in the file is built
// from them.
constexpr auto Up = RoundingDirection::Up;
constexpr auto Nearest = RoundingDirection::Nearest;
constexpr auto Down = RoundingDirection::Down;
constexpr auto Ending = PriceEndingKind::Ending;
constexpr auto Step = PriceEndingKind::Step;

// A row gives a price, the rule, and the price roundPrice must return for them.
struct RoundingCase {
  double price;
  PriceEndingRule rule;
  double expected;
};

class RoundingAPrice : public ::testing::TestWithParam<RoundingCase> {};

TEST_P(RoundingAPrice, GivesThePriceTheRuleNames) {
  const RoundingCase& c = GetParam();
  // A failing row prints its price and the rule's own text so it can be found in the table.
  // EXPECT_DOUBLE_EQ allows a few units in the last place, but the 15-digit rows need more than
  // that. 0.1 + 0.2 is slightly above 0.3 in binary, so rounding it Up by 0.10 would give 0.40.
  // Expecting 0.30 means the value is read at 15 digits before it is rounded.
  EXPECT_DOUBLE_EQ(roundPrice(c.price, c.rule), c.expected)
      << c.price << " by " << priceEndingRuleText(c.rule);
}

// Worked endings: 12.34 by ending 0.90 goes Up to 12.90 and Down to 11.90. Nearest also gives
// 11.90, being 0.44 above it and 0.56 below 12.90; 12.40 is 0.50 from both, and the tie goes up.
// Already on the ending, 12.90 stays. 0.50 Down gives -0.10, so roundPrice does not stop at zero.
// At four places 12.35004 is 12.3500, already on the step, while 12.35006 is 12.3501 and goes up
// to 12.40.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoundingAPrice,
    ::testing::Values(
        // Endings.
        RoundingCase{12.34, {Ending, 0.90, Up}, 12.90}, RoundingCase{12.34, {Ending, 0.90, Down}, 11.90},
        RoundingCase{12.34, {Ending, 0.90, Nearest}, 11.90}, RoundingCase{12.50, {Ending, 0.90, Nearest}, 12.90},
        RoundingCase{12.91, {Ending, 0.99, Down}, 11.99}, RoundingCase{12.91, {Ending, 0.99, Up}, 12.99},
        RoundingCase{12.90, {Ending, 0.90, Up}, 12.90},            // already on it
        RoundingCase{12.40, {Ending, 0.90, Nearest}, 12.90},       // tie between 11,90 and 12,90 goes up
        RoundingCase{7.30, {Ending, 0.0, Nearest}, 7.0},           // whole prices
        RoundingCase{7.50, {Ending, 0.0, Nearest}, 8.0},
        RoundingCase{0.50, {Ending, 0.90, Down}, -0.10},           // below the first ending
        // Steps.
        RoundingCase{12.34, {Step, 0.05, Up}, 12.35}, RoundingCase{12.34, {Step, 0.05, Down}, 12.30},
        RoundingCase{12.325, {Step, 0.05, Nearest}, 12.35},        // tie goes up
        RoundingCase{12.32, {Step, 0.10, Nearest}, 12.30}, RoundingCase{12.25, {Step, 0.50, Nearest}, 12.50},
        RoundingCase{12.01, {Step, 1.00, Up}, 13.0}, RoundingCase{12.99, {Step, 1.00, Down}, 12.0},
        RoundingCase{0.03, {Step, 0.05, Down}, 0.0},               // below one step
        RoundingCase{0.03, {Step, 0.05, Up}, 0.05}, RoundingCase{0.02, {Step, 0.05, Nearest}, 0.0},
        // 15-digit values: the shown value is rounded, not the binary one.
        RoundingCase{12.899999999999999, {Ending, 0.90, Up}, 12.90},
        RoundingCase{0.1 + 0.2, {Step, 0.10, Up}, 0.30},
        RoundingCase{3 * 0.05, {Step, 0.05, Up}, 0.15},
        // More than the 4 stored places: the stored price is what rounds.
        RoundingCase{12.35004, {Step, 0.05, Up}, 12.35}, RoundingCase{12.35006, {Step, 0.05, Up}, 12.40},
        RoundingCase{9999999.99, {Ending, 0.90, Up}, 10000000.90}));

// The label becomes the test's name through the lambda at the end of the instantiation below.
struct RefusedRule {
  const char* label;
  PriceEndingRule rule;
};

class RefusingARule : public ::testing::TestWithParam<RefusedRule> {};

// 10 is an ordinary price, so the throw comes from the rule alone. Refused: a step of zero, below
// zero or of 0.00001; an ending of 1.0 or above, below zero, or with three places.
TEST_P(RefusingARule, ThrowsBeforeRoundingAnything) {
  EXPECT_THROW(roundPrice(10, GetParam().rule), PriceEndingError);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusingARule,
    ::testing::Values(RefusedRule{"NegativeStep", {Step, -0.05, Up}}, RefusedRule{"ZeroStep", {Step, 0, Up}},
                      RefusedRule{"StepBelowOnePlace", {Step, 0.00001, Up}},
                      RefusedRule{"EndingOfOneReal", {Ending, 1.0, Up}},
                      RefusedRule{"NegativeEnding", {Ending, -0.10, Up}},
                      RefusedRule{"EndingWithThreePlaces", {Ending, 0.905, Up}}),
    [](const ::testing::TestParamInfo<RefusedRule>& info) { return std::string(info.param.label); });

struct RuleText {
  const char* text;
  PriceEndingRule rule;
};

class ReadingARule : public ::testing::TestWithParam<RuleText> {};

// The text is read, compared, then written back with priceEndingRuleText and read again. The
// written form must therefore be readable and give the same rule.
TEST_P(ReadingARule, ReadsAndWritesBack) {
  const PriceEndingRule rule = parsePriceEndingRule(GetParam().text);
  EXPECT_EQ(rule, GetParam().rule);
  EXPECT_EQ(parsePriceEndingRule(priceEndingRuleText(rule)), rule);
}

// The direction may be left out, and then it is Nearest ("final:0,49"). The amount takes a point
// or a comma, and its leading zero may be dropped (",99").
INSTANTIATE_TEST_SUITE_P(Cases, ReadingARule,
                         ::testing::Values(RuleText{"final:0.90:cima", {Ending, 0.90, Up}},
                                           RuleText{"final:,99:baixo", {Ending, 0.99, Down}},
                                           RuleText{"final:0,49", {Ending, 0.49, Nearest}},
                                           RuleText{"passo:0.05:proximo", {Step, 0.05, Nearest}},
                                           RuleText{"passo:1:baixo", {Step, 1.0, Down}}));

TEST(ReadingARule, RefusesTextsThatAreNoRuleNamingTheText) {
  // Covered: empty text, missing parts, an unknown kind or direction, a non-number, the values the
  // refused-rule table turns down, and a fourth part.
  for (const char* text : {"", "final", "fim:0.90:cima", "final:x:cima", "final:0.90:lado", "passo:-0.05:cima",
                           "passo:0:cima", "final:1.5:cima", "final:0.90:cima:mais"}) {
    try {
      parsePriceEndingRule(text);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const PriceEndingError& error) {
      // The message must hold the refused text between single quotes, so the analyst sees which
      // text was wrong.
      EXPECT_NE(std::string(error.what()).find(std::string("'") + text + "'"), std::string::npos) << error.what();
    }
  }
}

// Writing always uses a point and two places (0.9 gives "0.90"), and spells out "proximo" even
// though reading lets it be left out.
TEST(DescribingARule, SaysItAsTheAnalystReadsIt) {
  EXPECT_EQ(priceEndingRuleText({Ending, 0.9, Up}), "final:0.90:cima");
  EXPECT_EQ(priceEndingRuleText({Step, 0.05, Nearest}), "passo:0.05:proximo");
}

// "Arredondar" over a worksheet whose before-post handler recalculates as the screen's.
class RoundingTheWorksheet : public ::testing::Test {
 protected:
  // Each load builds a new worksheet whose before-post runs MemPlanilhaBeforePost with the
  // last-entry basis. Every post rounding makes therefore recalculates that row's margins, as on
  // the screen.
  void load(const std::vector<testing::RowValues>& rows) {
    worksheet = testing::makeWorksheet(rows);
    worksheet->setBeforePost([this](dataaccess::DataSet& table) {
      margins.MemPlanilhaBeforePost(table, static_cast<int>(BaseCalculo::UltimaEntrada));
    });
    // The positions of all rows are appended, which stands for a worksheet with no filter.
    for (int record = 0; record < worksheet->recordCount(); ++record) records.push_back(record);
  }
  double value(int row, std::string_view field) {
    // row becomes the key 1000 + row; the tests pass the row's place in the list given to load.
    return testing::valueByKey(*worksheet, 1000 + row, field);
  }

  std::unique_ptr<dataaccess::MemTable> worksheet;
  WorksheetMargins margins;
  std::vector<int> records;
  session::ScriptedUserInterface ui;
};

// The last entry, the basis and the calculated price all take base, and both margins start at 0,
// so only selection and adjusted price vary.
testing::RowValues row(double selected, double base, double adjusted) {
  return {{fields::SELECIONA, selected}, {fields::ULTIMA_ENTRADA, base}, {fields::BASE_CALCULO, base},
          {fields::MARGEM, 0.0},         {fields::CALCULADO, base},      {fields::AJUSTADO, adjusted},
          {fields::MARGEM_AJUSTADA, 0.0}};
}

// Ending 0.90 Down: row 0 goes from 12.34 to 11.90, above its basis of 10, so it is written and
// posted (margin (11.90 - 10) / 10 = 19%). Row 1 is already at 12.90. Row 2 would fall to 11.90,
// below 12, and row 4 to -0.10, so both are left alone. The unselected row is in no count.
TEST_F(RoundingTheWorksheet, RoundsSelectedRowsPostsThemAndCountsTheRowsLeftAlone) {
  load({row(1, 10, 12.34),   // rounded to 12,90
        row(1, 10, 12.90),   // already there
        row(1, 12, 12.10),   // 11,90 would be below its basis of 12
        row(0, 10, 12.34),   // not selected
        row(1, 0, 0.50)});   // -0,10 would be below zero
  // Cleared first, so the later check shows that the rounding itself set the flag.
  margins.setAlteracao(false);
  // Comma decimals for this scope, as in the ",90" of the expected message.
  const dataaccess::ScopedFormatSettings brazil({',', '.', "dd/mm/yyyy", ':'});
  const RoundingOutcome outcome =
      roundSelectedPrices(*worksheet, records, {Ending, 0.90, Down}, margins, ui);

  EXPECT_EQ(outcome.result, RoundingResult::Done);
  EXPECT_EQ(value(0, fields::AJUSTADO), 11.90);
  EXPECT_NEAR(value(0, fields::MARGEM_AJUSTADA), 19, 1e-9);  // the post rule ran on it
  EXPECT_TRUE(margins.Alteracao());
  EXPECT_EQ(value(1, fields::AJUSTADO), 12.90);
  EXPECT_EQ(value(2, fields::AJUSTADO), 12.10);
  EXPECT_EQ(value(2, fields::MARGEM_AJUSTADA), 0);  // not posted
  EXPECT_EQ(value(3, fields::AJUSTADO), 12.34);
  EXPECT_EQ(value(4, fields::AJUSTADO), 0.50);
  EXPECT_EQ(outcome.counts.changed, 1);
  EXPECT_EQ(outcome.counts.unchanged, 1);
  EXPECT_EQ(outcome.counts.leftAlone, 2);
  // One summary message is shown, not one per row.
  ASSERT_EQ(ui.texts().size(), 1u);
  EXPECT_EQ(ui.texts().front(),
            "Arredondamento (final ,90 para baixo) concluído: 1 preço alterado, 1 já estava no arredondamento, "
            "2 deixados como estavam (ficariam zerados ou abaixo da base de cálculo).");
}

// With nothing selected, the warning is shown and no price moves. With no rows, the result differs
// and nothing is shown.
TEST_F(RoundingTheWorksheet, WithNoSelectedRowWarnsAndWithNoRowsSaysNothing) {
  load({row(0, 10, 12.34)});
  EXPECT_EQ(roundSelectedPrices(*worksheet, records, {Step, 0.05, Up}, margins, ui).result,
            RoundingResult::NothingSelected);
  EXPECT_EQ(ui.texts(), std::vector<std::string>{kTextoArredondarSemSelecao});
  EXPECT_EQ(value(0, fields::AJUSTADO), 12.34);

  load({});
  // Cleared so the second check sees only what the second call showed.
  ui.shown.clear();
  EXPECT_EQ(roundSelectedPrices(*worksheet, records, {Step, 0.05, Up}, margins, ui).result,
            RoundingResult::WorksheetEmpty);
  EXPECT_TRUE(ui.texts().empty());
}

TEST_F(RoundingTheWorksheet, RowsHiddenByTheFilterAreNotRounded) {
  // Both rows are selected, but only position 1 is in the shown list. So row 0 keeps 12.34 while
  // row 1 goes up by 0.10 to 12.40.
  load({row(1, 10, 12.34), row(1, 10, 12.34)});
  const std::vector<int> shown{1};
  roundSelectedPrices(*worksheet, shown, {Step, 0.10, Up}, margins, ui);
  EXPECT_EQ(value(0, fields::AJUSTADO), 12.34);
  EXPECT_EQ(value(1, fields::AJUSTADO), 12.40);
}

}  // namespace
}  // namespace pricing
