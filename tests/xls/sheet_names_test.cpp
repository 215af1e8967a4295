// Valid and unique sheet names.
#include "xls/sheet_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/repeated_text.h"
#include "xls/unicode_text.h"

namespace {

using xls_test::repeated;

// name becomes the test's name; the wanted names go in order to one SheetNames, and expected holds
// the UTF-8 of what each add gave back.
struct NamesCase {
  const char* name;
  std::vector<std::string> wanted;
  std::vector<std::string> expected;
};

// Gives "stem (n)" for every n from from to to, both ends included.
std::vector<std::string> numbered(const std::string& stem, int from, int to) {
  std::vector<std::string> names;
  for (int number = from; number <= to; ++number) names.push_back(stem + " (" + std::to_string(number) + ")");
  return names;
}

class SheetNamesTest : public testing::TestWithParam<NamesCase> {};

// One SheetNames for the whole case, so earlier names count when later ones are made unique.
TEST_P(SheetNamesTest, MakesNamesValidAndUnique) {
  xls::SheetNames names;
  std::vector<std::string> given;
  for (const std::string& wanted : GetParam().wanted) given.push_back(xls::utf16ToUtf8(names.add(wanted)));
  EXPECT_EQ(given, GetParam().expected);
}

// Rules shown: the forbidden characters become _, apostrophes at either end are dropped, an empty
// name becomes Planilha, and names are cut to 31 UTF-16 units. Repeats, compared without case
// (Latin letters included), get " (n)", and the stem is cut so the whole still fits: 27 characters
// plus " (2)" is 31. Fifteen emoji take 30 units because a sixteenth pair would not fit. Each
// malformed sequence comes out as U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Names, SheetNamesTest,
    testing::Values(
        NamesCase{"Plain", {"Planilha"}, {"Planilha"}},
        NamesCase{"Forbidden", {"a[b]c:d\\e?f/g*h"}, {"a_b_c_d_e_f_g_h"}},
        NamesCase{"Apostrophes", {"'Preços'"}, {"Preços"}},
        NamesCase{"Empty", {""}, {"Planilha"}},
        NamesCase{"Long", {"Precificação de produtos por tabela"}, {"Precificação de produtos por ta"}},
        NamesCase{"Continuations", {"Planilha", "Planilha", "planilha"}, {"Planilha", "Planilha (2)", "planilha (3)"}},
        NamesCase{"LongContinuation",
                  {"0123456789012345678901234567890123", "0123456789012345678901234567890123"},
                  {"0123456789012345678901234567890", "012345678901234567890123456 (2)"}},
        NamesCase{"LatinCase", {"AÇÃO", "ação"}, {"AÇÃO", "ação (2)"}},
        // Only the start of a long name is decoded: what lies across the
        // cut must come out as decoding the whole name would give it.
        NamesCase{"Huge", {std::string(40000, 'x')}, {std::string(31, 'x')}},
        NamesCase{"ApostrophesBeforeHuge", {std::string(40000, '\'') + "Vendas"}, {"Vendas"}},
        NamesCase{"OnlyApostrophes", {std::string(1000, '\'')}, {"Planilha"}},
        NamesCase{"ApostrophesThenForbidden", {"''a:b''"}, {"a_b"}},
        NamesCase{"PairsAcrossTheCut", {repeated("\U0001F600", 40)}, {repeated("\U0001F600", 15)}},
        NamesCase{"MalformedAcrossTheCut", {repeated("\xF0\x80\x80\x80", 50)}, {repeated("\uFFFD", 31)}},
        NamesCase{"TwoBytesAcrossTheCut", {"a" + repeated("ç", 100)}, {"a" + repeated("ç", 30)}}),
    [](const testing::TestParamInfo<NamesCase>& info) { return info.param.name; });

// Numbering goes up one by one across 199 repeats that differ only in case from the first name.
TEST(SheetNamesManyTest, TwoHundredOfOneNameAreNumberedInTurn) {
  xls::SheetNames names;
  EXPECT_EQ(xls::utf16ToUtf8(names.add("Tabela")), "Tabela");
  std::vector<std::string> given;
  for (int sheet = 2; sheet <= 200; ++sheet) given.push_back(xls::utf16ToUtf8(names.add("TABELA")));
  EXPECT_EQ(given, numbered("TABELA", 2, 200));
}

}  // namespace
