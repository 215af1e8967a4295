// The numeric field's typing rules keystroke by keystroke, its number formats
// and its reading of text, under a comma-decimal and a full-stop-decimal
// locale, without a display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/num_edit_rules.h"

namespace forms {
namespace {

// kComma formats with ',' as the decimal separator and '.' for grouping; kFullStop swaps the two.
// The format cases below confirm this, e.g. 1234 becomes "1.234,00" and "1,234.50".
const NumberSeparators kComma{QLatin1Char(','), QLatin1Char('.')};
const NumberSeparators kFullStop{QLatin1Char('.'), QLatin1Char(',')};

constexpr char16_t kBackspace = 8;

// Texts are written for the comma-decimal locale; under the full-stop locale
// every comma and full stop of the texts trades places (typed keys need no
// change: both separator keys type the decimal separator).
struct KeyCase {
  const char* name;
  int decimals;
  const char* text;
  // Selection before typing: the start is the caret index, and a length of 0 means nothing is
  // selected.
  int selectionStart;
  int selectionLength;
  std::u16string keys;
  const char* expectedText;
  // Caret index after the last key. The test also requires that no text is selected at that point.
  int expectedCaret;
  // Number of keys whose keyPress result had `beep` set.
  int expectedBeeps;
};

struct Locale {
  const char* name;
  NumberSeparators separators;
};

// Returns the text unchanged for the comma locale. Otherwise it swaps each ',' and '.' in a single
// pass, so "1.234,5" becomes "1,234.5". Two separate replace calls would turn both separators into
// the same character.
QString inLocale(const char* text, const Locale& locale) {
  QString result = QString::fromUtf8(text);
  if (locale.separators.decimal == QLatin1Char(',')) return result;
  for (QChar& character : result) {
    if (character == QLatin1Char(',')) {
      character = QLatin1Char('.');
    } else if (character == QLatin1Char('.')) {
      character = QLatin1Char(',');
    }
  }
  return result;
}

class NumEditKeys : public ::testing::TestWithParam<std::tuple<KeyCase, Locale>> {};

TEST_P(NumEditKeys, TypingGivesTextCaretAndBeeps) {
  // Each parameter pairs one key case with one locale; Combine below runs every case under both
  // locales.
  const auto& [test, locale] = GetParam();
  NumEditRules rules(locale.separators);
  rules.setDecimals(test.decimals);
  rules.setText(inLocale(test.text, locale));
  rules.setSelection(test.selectionStart, test.selectionLength);
  int beeps = 0;
  // Keys are fed one at a time, as typing would deliver them. The beep count adds one for each
  // refused key, so "a +" counts three beeps.
  for (const char16_t key : test.keys) {
    if (rules.keyPress(QChar(key)).beep) ++beeps;
  }
  EXPECT_EQ(rules.text(), inLocale(test.expectedText, locale));
  EXPECT_EQ(rules.selectionStart(), test.expectedCaret);
  EXPECT_EQ(rules.selectionLength(), 0);
  EXPECT_EQ(beeps, test.expectedBeeps);
}

// Crossing the 22 key cases with the 2 locales gives 44 tests. For example,
// "SeparatorCutsExtraDigits" types ',' after the first digit of "12345" with 2 decimals. That
// keeps two decimals, giving "1,23", and leaves the caret after the separator, at index 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumEditKeys,
    ::testing::Combine(
        ::testing::Values(
            KeyCase{"DigitsIntoEmpty", 2, "", 0, 0, u"1234", "1234", 4, 0},
            KeyCase{"MinusBetweenDigitsKeepsCaret", 2, "25", 1, 0, u"-", "-25", 2, 0},
            KeyCase{"MinusTwiceGivesBack", 2, "25", 1, 0, u"--", "25", 1, 0},
            KeyCase{"MinusOnZeroDoesNothing", 2, "0", 1, 0, u"-", "0", 1, 0},
            KeyCase{"MinusOnEmptyReplacesAll", 2, "", 0, 0, u"-5", "-5", 2, 0},
            KeyCase{"MinusReplacesWholeSelection", 2, "1,23", 0, 4, u"-", "-", 1, 0},
            KeyCase{"LetterBlankPlusBeep", 2, "12", 2, 0, u"a +", "12", 2, 3},
            KeyCase{"FullStopTypesTheSeparator", 2, "12", 2, 0, u".5", "12,5", 4, 0},
            KeyCase{"CommaTypesTheSeparator", 2, "12", 2, 0, u",5", "12,5", 4, 0},
            KeyCase{"SecondSeparatorMovesCaret", 2, "12,5", 1, 0, u".", "12,5", 3, 0},
            KeyCase{"SeparatorWithoutDecimalsBeeps", 0, "12", 2, 0, u",.", "12", 2, 2},
            KeyCase{"SeparatorCutsExtraDigits", 2, "12345", 1, 0, u",", "1,23", 2, 0},
            KeyCase{"SeparatorReplacesWholeSelection", 2, "1,23", 0, 4, u",", ",", 1, 0},
            KeyCase{"DigitAtEndOfFullDecimalsBeeps", 2, "1,23", 4, 0, u"4", "1,23", 4, 1},
            KeyCase{"DigitInsideDecimalsDropsLast", 2, "1,23", 3, 0, u"9", "1,29", 4, 0},
            KeyCase{"DigitBeforeSeparatorIsFree", 2, "1,23", 1, 0, u"9", "19,23", 2, 0},
            KeyCase{"BackspaceDeletesOne", 2, "1,23", 2, 0, std::u16string(1, kBackspace), "123", 1, 0},
            KeyCase{"BackspaceAtEndOfDecimals", 2, "1,23", 4, 0, std::u16string(1, kBackspace), "1,2", 3, 0},
            KeyCase{"NothingBeforeTheMinus", 2, "-25", 0, 0, u"1,", "-25", 0, 2},
            KeyCase{"MinusAtStartOfNegative", 2, "-25", 0, 0, u"-", "25", 0, 0},
            KeyCase{"ControlCharacterBeeps", 2, "12", 2, 0, u"\u0001", "12", 2, 1},
            KeyCase{"NullCharacterIsIgnored", 2, "12", 2, 0, std::u16string(1, u'\0'), "12", 2, 0}),
        ::testing::Values(Locale{"Comma", kComma}, Locale{"FullStop", kFullStop})),
    [](const ::testing::TestParamInfo<std::tuple<KeyCase, Locale>>& info) {
      // googletest accepts only letters, digits and underscores in a parameter name, and each name
      // must be unique. Joining the case name and the locale name meets both rules.
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

TEST(NumEditRules, ClipboardKeysAreHandedToTheWindow) {
  NumEditRules rules(kComma);
  rules.setText(QStringLiteral("12"));
  rules.setSelection(2, 0);
  // Codes 3, 22 and 24 are Ctrl+C, Ctrl+V and Ctrl+X. The rules only report which clipboard action
  // to pass on, so the text stays "12".
  EXPECT_EQ(rules.keyPress(QChar(3)).forward, NumEditRules::Forward::Copy);
  EXPECT_EQ(rules.keyPress(QChar(22)).forward, NumEditRules::Forward::Paste);
  EXPECT_EQ(rules.keyPress(QChar(24)).forward, NumEditRules::Forward::Cut);
  EXPECT_EQ(rules.text(), QStringLiteral("12"));
}

TEST(NumEditRules, TextThatDoesNotFitIsRefused) {
  NumEditRules rules(kComma);
  // The fit check allows at most three characters. The fourth digit is refused, and pressing it
  // again reports a beep.
  rules.setFitCheck([](const QString& text) { return text.size() <= 3; });
  for (const char16_t key : std::u16string(u"1234")) rules.keyPress(QChar(key));
  EXPECT_EQ(rules.text(), QStringLiteral("123"));
  EXPECT_TRUE(rules.keyPress(QChar(u'4')).beep);
}

TEST(NumEditRules, EnteringRewritesFixedAndSelectsAll) {
  NumEditRules rules(kComma);
  // The grouping full stop is dropped and the decimals are padded to the default two. "1.234,5"
  // becomes "1234,50", whose 7 characters are all selected.
  rules.setText(QStringLiteral("1.234,5"));
  rules.enter();
  EXPECT_EQ(rules.text(), QStringLiteral("1234,50"));
  EXPECT_EQ(rules.selectionStart(), 0);
  EXPECT_EQ(rules.selectionLength(), 7);
}

TEST(NumEditRules, DecimalsRewriteTheText) {
  NumEditRules rules(kComma);
  rules.setText(QStringLiteral("12,345"));
  // Lowering the decimals reformats the stored text: 12.345 with 0 decimals becomes "12".
  rules.setDecimals(0);
  EXPECT_EQ(rules.text(), QStringLiteral("12"));
}

struct RangeCase {
  long double minValue;
  long double maxValue;
  const char* text;
  bool passes;
};

TEST(NumEditRules, RangeCheckOnLeaving) {
  // Both bounds are inclusive, so 1 and 10 pass in [1, 10]. Empty text reads as 0 and fails there.
  // A [0, 0] range accepts -99, so a range of two zeros imposes no limit.
  const RangeCase cases[] = {
      {1, 10, "11", false}, {1, 10, "0", false}, {1, 10, "", false},     {1, 10, "10", true},
      {1, 10, "1", true},   {0, 0, "-99", true}, {0, 10, "-1", false},   {-5, 0, "-5", true},
  };
  for (const RangeCase& test : cases) {
    NumEditRules rules(kComma);
    rules.setMinValue(test.minValue);
    rules.setMaxValue(test.maxValue);
    rules.setText(QString::fromUtf8(test.text));
    EXPECT_EQ(rules.valueInRange(), test.passes) << test.text << " in [" << static_cast<double>(test.minValue) << ", "
                                                 << static_cast<double>(test.maxValue) << "]";
  }
}

struct ParseCase {
  NumberSeparators separators;
  const char* text;
  long double expected;
};

TEST(NumberText, ReadsDigitsAndTheFirstSeparator) {
  // Grouping characters are skipped, e.g. "1.234,56" gives 1234.56. Only a leading minus counts:
  // "2-5" reads 25. After the first decimal separator, later separators are dropped but their
  // digits stay: "1,2,3" reads 1.23. Letters and blanks are ignored, and a lone "-" reads 0.
  const ParseCase cases[] = {
      {kComma, "1.234,56", 1234.56L}, {kComma, "-25", -25},       {kComma, "2-5", 25},
      {kComma, "", 0},                {kComma, "-", 0},           {kComma, ",5", 0.5L},
      {kComma, "1,2,3", 1.23L},       {kComma, "abc", 0},         {kComma, " 7 ", 7},
      {kFullStop, "1,234.56", 1234.56L}, {kFullStop, "-0.5", -0.5L},
  };
  for (const ParseCase& test : cases) {
    // The comparison is exact, so every fractional expectation is written as a long double literal
    // (L suffix), matching the parser's result type.
    EXPECT_EQ(parseNumberText(QString::fromUtf8(test.text), test.separators), test.expected) << test.text;
  }
}

struct FormatCase {
  NumberSeparators separators;
  long double value;
  int decimals;
  const char* fixed;
  const char* grouped;
};

TEST(NumberText, FixedAndGroupedFormats) {
  // Rounding is half away from zero: 2.5 gives 3, -1234.5 gives -1235 and 0.125 gives 0,13.
  // 999.999 carries over to 1000,00. -0.001 rounds to zero and shows no sign. The 20-digit value
  // lies beyond the signed 64-bit range and must still print every digit.
  const FormatCase cases[] = {
      {kComma, 1234, 2, "1234,00", "1.234,00"},
      {kComma, -1234567.891L, 2, "-1234567,89", "-1.234.567,89"},
      {kComma, 999.999L, 2, "1000,00", "1.000,00"},
      {kComma, -0.001L, 2, "0,00", "0,00"},
      {kComma, 123456, 0, "123456", "123.456"},
      {kComma, 0, 0, "0", "0"},
      {kComma, 2.5L, 0, "3", "3"},
      {kComma, -1234.5L, 0, "-1235", "-1.235"},
      {kComma, 0.125L, 2, "0,13", "0,13"},
      {kComma, 12345678901234567890.0L, 1, "12345678901234567890,0", "12.345.678.901.234.567.890,0"},
      {kFullStop, 1234.5L, 2, "1234.50", "1,234.50"},
  };
  for (const FormatCase& test : cases) {
    EXPECT_EQ(formatFixed(test.value, test.decimals, test.separators).toStdString(), test.fixed);
    EXPECT_EQ(formatGrouped(test.value, test.decimals, test.separators).toStdString(), test.grouped);
  }
}

}  // namespace
}  // namespace forms
