// Parameter names found in statement texts, and parameter values.
#include <gtest/gtest.h>

#include "dataaccess/errors.h"
#include "dataaccess/params.h"

namespace dataaccess {
namespace {

using Names = std::vector<std::string>;

// Names come out upper-cased, once each, in order of first use. Quoted literals and identifiers,
// both comment forms, ":=" and "::" add none. '$' and '#' belong to a name, and an unterminated
// literal hides everything after it.
TEST(ParamsTest, FindsNamesOnlyOutsideLiteralsIdentifiersAndComments) {
  struct Case {
    const char* text;
    Names names;
  };
  const Case cases[] = {
      {"select * from t where a = :a and b = :B and c = :a", {"A", "B"}},
      {"where x = :1 and y = :codigo_empresa", {"1", "CODIGO_EMPRESA"}},
      {"where x = ':no' and y = 'it''s :no' and z = :yes", {"YES"}},
      {"select \"A:B\", \"x\"\"y:z\" from t where k = :k", {"K"}},
      {"select 1 -- :comment\nfrom t where a = :after", {"AFTER"}},
      {"select /* :c1\n :c2 */ 1 from t /* Clausula WHERE */ where v = :v", {"V"}},
      {"BEGIN x := :valor; y:=2; END;", {"VALOR"}},
      {"select to_char(d, 'hh24:mi:ss') from t", {}},
      {"select a::int from t", {}},
      {"where a = :nome$1#x", {"NOME$1#X"}},
      {"where a = 'unterminated :x", {}},
  };
  for (const Case& testCase : cases) EXPECT_EQ(scanParameterNames(testCase.text), testCase.names) << testCase.text;
}

// A name present in both lists keeps its value, matched without regard to case. A new name starts
// as Unknown. A dropped name is no longer found, and paramByName names it as typed in the error.
TEST(ParamsTest, KeepsValuesOfNamesThatSurviveATextChange) {
  Params params;
  params.reset({"EMPRESA", "TABELA"});
  params.paramByName("empresa").setAsFloat(3);
  params.paramByName("Tabela").setAsString("12");
  params.reset({"TABELA", "BASE"});
  ASSERT_EQ(params.size(), 2);
  EXPECT_EQ(params[0].asString(), "12");
  EXPECT_EQ(params[1].type(), ParamType::Unknown);
  EXPECT_EQ(params.find("empresa"), nullptr);
  try {
    params.paramByName("empresa");
    FAIL() << "no error for a missing parameter";
  } catch (const DataSetError& error) {
    EXPECT_STREQ(error.what(), "Parameter 'empresa' not found");
  }
}

// clear keeps a type that was already set. A parameter without a type becomes Text.
TEST(ParamsTest, ClearingKeepsTheTypeAndMakesNull) {
  Param param("X");
  param.setAsInteger(5);
  param.clear();
  EXPECT_TRUE(param.isNull());
  EXPECT_EQ(param.type(), ParamType::Integer);
  Param untyped("Y");
  untyped.clear();
  EXPECT_EQ(untyped.type(), ParamType::Text);
}

}  // namespace
}  // namespace dataaccess
