// Conversion errors speak the message language of the settings in force, in
// every place the layer raises them: typed numbers and dates, exact
// decimals, and values that a field cannot hold.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dataaccess/decimal.h"
#include "dataaccess/errors.h"
#include "dataaccess/format_settings.h"
#include "dataaccess/mem_table.h"

namespace dataaccess {
namespace {

// The two settings differ in separators and message language, so the same failing conversion can
// be compared in both languages.
const FormatSettings kPortuguese{',', '.', "dd/mm/yyyy", ':', MessageLanguage::Portuguese};
const FormatSettings kEnglish{'.', ',', "dd/mm/yyyy", ':', MessageLanguage::English};

// Returns what() of the ConversionError the conversion throws. Other exception types escape and
// fail the test. A conversion that succeeds yields "(no error)", so the mismatch shows in the
// assertion.
std::string errorOf(const std::function<void()>& conversion) {
  try {
    conversion();
  } catch (const ConversionError& error) {
    return error.what();
  }
  return "(no error)";
}

TEST(ConversionMessagesTest, EachConversionErrorIsWrittenInTheSettingsLanguage) {
  struct Case {
    const char* label;
    std::function<void()> conversion;
    const char* portuguese;
    const char* english;
  };
  // Wraps fill in a conversion that builds a fresh open table with a decimal(6,2) price and an
  // integer quantity, then appends a row for fill to set. Because each call makes its own table,
  // the Portuguese run leaves nothing behind for the English one.
  const auto fieldWith = [](auto fill) {
    return [fill] {
      MemTable table;
      table.addDecimalField("PRECO", 6, 2);
      table.addIntegerField("QUANTIDADE");
      table.open();
      table.append();
      fill(table);
    };
  };
  // For the out-of-range case, 123456 needs six integer digits while decimal(6,2) leaves room for
  // only four.
  const Case cases[] = {
      {"float", [] { parseFloat("90#5"); }, "'90#5' não é um valor de ponto flutuante válido",
       "'90#5' is not a valid floating point value"},
      {"integer", [] { parseInteger("4x"); }, "'4x' não é um valor inteiro válido", "'4x' is not a valid integer value"},
      {"date", [] { parseDateTime("31/02/2026"); }, "'31/02/2026' não é uma data válida",
       "'31/02/2026' is not a valid date"},
      {"decimal", [] { Decimal::parse("1,2,3", ','); }, "'1,2,3' não é um valor decimal válido",
       "'1,2,3' is not a valid decimal value"},
      // A percent sign in the typed text stays as typed.
      {"float with a placeholder", [] { parseFloat("%1"); }, "'%1' não é um valor de ponto flutuante válido",
       "'%1' is not a valid floating point value"},
      {"decimal field too large", fieldWith([](MemTable& table) { table.fieldByName("PRECO").setAsFloat(123456); }),
       "valor 123456 fora do intervalo do campo 'PRECO'", "value 123456 out of range for field 'PRECO'"},
      {"integer field given text",
       fieldWith([](MemTable& table) { table.fieldByName("QUANTIDADE").setAsString("dez"); }),
       "'dez' não é um valor inteiro válido", "'dez' is not a valid integer value"},
  };
  // The Portuguese settings live in an inner block, so they are restored before the English ones
  // are installed and each case runs once under each language.
  for (const Case& testCase : cases) {
    {
      ScopedFormatSettings portuguese(kPortuguese);
      EXPECT_EQ(errorOf(testCase.conversion), testCase.portuguese) << testCase.label;
    }
    ScopedFormatSettings english(kEnglish);
    EXPECT_EQ(errorOf(testCase.conversion), testCase.english) << testCase.label;
  }
}

}  // namespace
}  // namespace dataaccess
