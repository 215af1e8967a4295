// The type map from declared column types to field types.
#include <gtest/gtest.h>

#include "dataaccess/type_map.h"

namespace dataaccess {
namespace {

// Size is set only for text, precision and scale only for decimal; every other field type leaves
// all three 0, and the declared type may be in lower case.
TEST(TypeMapTest, MapsDeclaredTypesToFieldTypes) {
  struct Case {
    const char* declared;
    FieldType type;
    int size, precision, scale;
  };
  // From these rows: integer NUMBERs of 2, 4 and 8 digits get Int8, Int16 and Int32, NUMBER(10)
  // stays a decimal, and wide NUMBERs or NUMBERs with many decimals become floats.
  const Case cases[] = {
      {"NUMBER(14,4)", FieldType::Decimal, 0, 14, 4},  // prices stay exact
      {"number(10,2)", FieldType::Decimal, 0, 10, 2},
      {"NUMBER(2)", FieldType::Int8, 0, 0, 0},
      {"NUMBER(2,0)", FieldType::Int8, 0, 0, 0},
      {"NUMBER(4)", FieldType::Int16, 0, 0, 0},
      {"NUMBER(8)", FieldType::Int32, 0, 0, 0},
      {"NUMBER(10)", FieldType::Decimal, 0, 10, 0},
      {"NUMBER(15,2)", FieldType::Float, 0, 0, 0},  // wide with decimals
      {"NUMBER(38,10)", FieldType::Float, 0, 0, 0},
      {"NUMBER(12,6)", FieldType::Float, 0, 0, 0},
      {"NUMBER(20)", FieldType::Float, 0, 0, 0},
      {"NUMBER", FieldType::Float, 0, 0, 0},
      {"NUMBER(*,0)", FieldType::Float, 0, 0, 0},
      {"INTEGER", FieldType::Int64, 0, 0, 0},
      {"FLOAT", FieldType::Float, 0, 0, 0},
      {"DATE", FieldType::DateTime, 0, 0, 0},
      {"TIMESTAMP(6)", FieldType::DateTime, 0, 0, 0},
      {"VARCHAR2(40)", FieldType::Text, 40, 0, 0},
      {"VARCHAR2(40 CHAR)", FieldType::Text, 40, 0, 0},
      {"CHAR(1)", FieldType::Text, 1, 0, 0},
      {"CLOB", FieldType::Text, 0, 0, 0},
  };
  for (const Case& testCase : cases) {
    auto definition = fieldDefForDeclaredType(testCase.declared);
    // ASSERT ends the test at the first type left unmapped, so the checks below never read an
    // empty optional.
    ASSERT_TRUE(definition.has_value()) << testCase.declared;
    EXPECT_EQ(definition->type, testCase.type) << testCase.declared;
    EXPECT_EQ(definition->size, testCase.size) << testCase.declared;
    EXPECT_EQ(definition->precision, testCase.precision) << testCase.declared;
    EXPECT_EQ(definition->scale, testCase.scale) << testCase.declared;
  }
}

TEST(TypeMapTest, LeavesUnknownAndEmptyTypesToTheValues) {
  // Empty, unknown and malformed types all give no field type; compareColumn reports such a column
  // as a Check.
  for (const char* declared : {"", "BLOB", "NUMBER(x)", "GEOMETRY"}) {
    EXPECT_FALSE(fieldDefForDeclaredType(declared).has_value()) << declared;
  }
}

}  // namespace
}  // namespace dataaccess
