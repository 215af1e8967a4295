// Text <-> number and date conversions through the process-wide settings, and
// where the settings come from.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>

#include "dataaccess/date_time.h"
#include "dataaccess/errors.h"
#include "dataaccess/format_settings.h"

namespace dataaccess {
namespace {

// kBrazil leaves the message language at its default; these tests rely only on its separators and
// day-first date format.
const FormatSettings kBrazil{',', '.', "dd/mm/yyyy", ':'};
const FormatSettings kUnitedStates{'.', ',', "mm/dd/yyyy", ':', MessageLanguage::English};

// formatFloat writes up to fifteen significant digits with the separator in force and switches to
// E notation for very large or very small magnitudes. 0.1 + 0.2 comes out as "0,3" and -0.0 as
// "0".
TEST(FormatSettingsTest, FormatsFloatsWithFifteenDigitsAndTheDecimalSeparator) {
  ScopedFormatSettings brazil(kBrazil);
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {1234.5, "1234,5"}, {0.1 + 0.2, "0,3"},   {-0.0001, "-0,0001"}, {1e20, "1E20"},
      {1.5e-7, "1,5E-7"}, {123456789012.25, "123456789012,25"}, {7, "7"}, {-0.0, "0"},
  };
  for (const Case& testCase : cases) EXPECT_EQ(formatFloat(testCase.value), testCase.text);
  ScopedFormatSettings unitedStates(kUnitedStates);
  EXPECT_EQ(formatFloat(1234.5), "1234.5");
}

// Halves round away from zero at the requested decimals, so 0.125 gives "0,13". 999.995 carries
// into a new thousands group, giving "1.000,00". The third argument turns grouping on, and a value
// that rounds to zero loses its sign.
TEST(FormatSettingsTest, FormatsFixedDecimalsRoundingHalvesAwayFromZero) {
  ScopedFormatSettings brazil(kBrazil);
  EXPECT_EQ(formatFixed(0.125, 2, false), "0,13");
  EXPECT_EQ(formatFixed(-0.125, 2, false), "-0,13");
  EXPECT_EQ(formatFixed(1234567.891, 2, true), "1.234.567,89");
  EXPECT_EQ(formatFixed(999.995, 2, true), "1.000,00");
  EXPECT_EQ(formatFixed(-0.001, 2, false), "0,00");
  EXPECT_EQ(formatFixed(12, 0, true), "12");
}

// tryParseFloat returns nullopt rather than throwing. Blanks around the number and an E exponent
// are accepted, but the thousands separator only when allowThousands is set. The other locale's
// separator, a repeated decimal separator, a bare exponent and "inf" are refused.
TEST(FormatSettingsTest, ParsesFloatsOnlyInTheSettingsForm) {
  ScopedFormatSettings brazil(kBrazil);
  struct Case {
    const char* text;
    bool allowThousands;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"1234,5", false, 1234.5}, {"  -7 ", false, -7.0},       {"1,5E3", false, 1500.0},
      {",5", false, 0.5},        {"1.234,5", true, 1234.5},    {"1.234,5", false, std::nullopt},
      {"12.5", false, std::nullopt}, {"", false, std::nullopt}, {"abc", false, std::nullopt},
      {"1,2,3", false, std::nullopt}, {"1E", false, std::nullopt}, {"inf", false, std::nullopt},
  };
  for (const Case& testCase : cases) {
    EXPECT_EQ(tryParseFloat(testCase.text, testCase.allowThousands), testCase.value) << testCase.text;
  }
}

// A thousands separator is read only where it groups digits in threes; in any
// other place the text is refused, never read as a different number.
TEST(FormatSettingsTest, ThousandsSeparatorsOnlyWhereTheyGroup) {
  struct Case {
    const char* text;
    std::optional<double> brazil;
    std::optional<double> unitedStates;
  };
  // The same text can mean different numbers: "-1.234" is -1234 as grouped thousands under kBrazil
  // but -1.234 under kUnitedStates. "1.2345" is refused under kBrazil because the point does not
  // end a group of three.
  const Case cases[] = {
      {"90,50", 90.5, std::nullopt},
      {"90.50", std::nullopt, 90.5},
      {"1.234,5", 1234.5, std::nullopt},
      {"1,234.5", std::nullopt, 1234.5},
      {"12.345.678", 12345678.0, std::nullopt},
      {"-1.234", -1234.0, -1.234},
      {"1.2345", std::nullopt, 1.2345},
      {"1234.567", std::nullopt, 1234.567},
      {".123", std::nullopt, 0.123},
      {"1..234", std::nullopt, std::nullopt},
      {"1.234.5", std::nullopt, std::nullopt},
      {"1.23,4", std::nullopt, std::nullopt},
  };
  for (const Case& testCase : cases) {
    {
      // The inner block restores the previous settings before the United States ones are installed
      // for the second reading.
      ScopedFormatSettings brazil(kBrazil);
      EXPECT_EQ(tryParseFloat(testCase.text, true), testCase.brazil) << "pt-BR " << testCase.text;
    }
    ScopedFormatSettings unitedStates(kUnitedStates);
    EXPECT_EQ(tryParseFloat(testCase.text, true), testCase.unitedStates) << "en-US " << testCase.text;
  }
  ScopedFormatSettings unitedStates(kUnitedStates);
  // Under kUnitedStates "90,50" is refused even with grouping allowed, because the comma is
  // followed by two digits, not three. The message quotes the text as typed.
  try {
    parseFloat("90,50", true);
    FAIL() << "no error";
  } catch (const ConversionError& error) {
    EXPECT_STREQ(error.what(), "'90,50' is not a valid floating point value");
  }
  try {
    parseFloat("12x");
    FAIL() << "no error";
  } catch (const ConversionError& error) {
    EXPECT_STREQ(error.what(), "'12x' is not a valid floating point value");
  }
  // parseInteger trims blanks but refuses any separator.
  EXPECT_EQ(parseInteger(" 42 "), 42);
  EXPECT_THROW(parseInteger("4,2"), ConversionError);
}

// Moves the C library's LC_NUMERIC and checks that formatting and parsing still follow the
// settings in force, then puts the locale back.
TEST(FormatSettingsTest, ConversionsIgnoreTheCLibraryLocale) {
  // The widget toolkit switches the C library to the user's locale at start.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  std::string saved = previous != nullptr ? previous : "C";
  // If "C.UTF-8" is not available, setlocale returns null and leaves the locale unchanged, so the
  // restore below is skipped.
  bool switched = std::setlocale(LC_NUMERIC, "C.UTF-8") != nullptr;
  ScopedFormatSettings unitedStates(kUnitedStates);
  EXPECT_EQ(formatFloat(2.5), "2.5");
  EXPECT_EQ(parseFloat("2.5"), 2.5);
  if (switched) std::setlocale(LC_NUMERIC, saved.c_str());
}

// The fraction of a day is the time: 0.375 of a day is 09:00. formatDateTime omits a midnight
// time. Parsing accepts one-digit day and month, a time without seconds, and a two-digit year read
// as 2024.
TEST(FormatSettingsTest, WritesAndReadsDatesInTheShortDateFormat) {
  ScopedFormatSettings brazil(kBrazil);
  double morning = encodeDate(2024, 3, 5) + 0.375;
  EXPECT_EQ(formatDate(morning), "05/03/2024");
  EXPECT_EQ(formatDateTime(morning), "05/03/2024 09:00:00");
  EXPECT_EQ(formatDateTime(encodeDate(2024, 3, 5)), "05/03/2024");
  EXPECT_EQ(parseDateTime("05/03/2024"), encodeDate(2024, 3, 5));
  EXPECT_EQ(parseDateTime("5/3/2024 09:00"), morning);
  EXPECT_EQ(parseDateTime("05/03/24"), encodeDate(2024, 3, 5));
  // An impossible day, a lone year, hour 25, another separator, empty text and trailing words all
  // yield no value.
  for (const char* text : {"31/02/2024", "2024", "05/03/2024 25:00", "05-03", "", "05/03/2024 x"}) {
    EXPECT_FALSE(tryParseDateTime(text).has_value()) << text;
  }
  EXPECT_THROW(parseDateTime("31/02/2024"), ConversionError);

  // The United States settings read and write month first, so the same moment shows as
  // "03/05/2024".
  ScopedFormatSettings unitedStates(kUnitedStates);
  EXPECT_EQ(formatDate(morning), "03/05/2024");
  EXPECT_EQ(parseDateTime("03/05/2024"), encodeDate(2024, 3, 5));
}

// Clears LC_ALL, LC_NUMERIC and LANG so that only what each test sets reaches fromUserLocale.
// TearDown puts back each saved value, or unsets the variable if it had none.
class UserLocaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
      const char* value = std::getenv(variable);
      m_saved.emplace_back(variable, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(variable);
    }
  }
  void TearDown() override {
    for (const auto& [variable, value] : m_saved) {
      if (value) setenv(variable, value->c_str(), 1);
      else unsetenv(variable);
    }
  }
  std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
};

// Only LANG is set, to a Portuguese locale. The settings must come out Portuguese whether or not
// that locale is installed on the machine.
TEST_F(UserLocaleTest, PortugueseLocalesGetADecimalCommaEvenWhenNotInstalled) {
  setenv("LANG", "pt_BR.UTF-8", 1);
  FormatSettings settings = FormatSettings::fromUserLocale();
  EXPECT_EQ(settings.decimalSeparator, ',');
  EXPECT_EQ(settings.thousandsSeparator, '.');
  EXPECT_EQ(settings.shortDateFormat, "dd/mm/yyyy");
  EXPECT_EQ(settings.messageLanguage, MessageLanguage::Portuguese);
}

// LC_ALL set to "C" gives a point decimal, comma grouping and English messages.
TEST_F(UserLocaleTest, TheCLocaleGetsADecimalPoint) {
  setenv("LC_ALL", "C", 1);
  FormatSettings settings = FormatSettings::fromUserLocale();
  EXPECT_EQ(settings.decimalSeparator, '.');
  EXPECT_EQ(settings.thousandsSeparator, ',');
  EXPECT_EQ(settings.messageLanguage, MessageLanguage::English);
}

}  // namespace
}  // namespace dataaccess
