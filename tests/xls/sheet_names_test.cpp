// Valid and unique sheet names.
#include "xls/sheet_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xls/unicode_text.h"

namespace {

struct NamesCase {
  const char* name;
  std::vector<std::string> wanted;
  std::vector<std::string> expected;
};

class SheetNamesTest : public testing::TestWithParam<NamesCase> {};

TEST_P(SheetNamesTest, MakesNamesValidAndUnique) {
  xls::SheetNames names;
  std::vector<std::string> given;
  for (const std::string& wanted : GetParam().wanted) given.push_back(xls::utf16ToUtf8(names.add(wanted)));
  EXPECT_EQ(given, GetParam().expected);
}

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
        NamesCase{"LatinCase", {"AÇÃO", "ação"}, {"AÇÃO", "ação (2)"}}),
    [](const testing::TestParamInfo<NamesCase>& info) { return info.param.name; });

}  // namespace
