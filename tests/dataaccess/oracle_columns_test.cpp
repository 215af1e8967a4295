// What describe says of a column, turned into the declared type the type map
// reads and the define the driver fetches it with; and fetched slots into
// values of the kind the data-access layer expects.
#include "dataaccess/oracle_columns.h"

#include <gtest/gtest.h>

#include "dataaccess/oracle_codec.h"
#include "dataaccess/type_map.h"

namespace dataaccess {
namespace {

TEST(OracleColumnLayoutTest, DescribeGivesTheDeclaredTypeAndTheDefine) {
  struct Case {
    oci::ub2 dataType;
    oci::ub2 dataSize;
    oci::sb2 precision;
    oci::sb1 scale;
    oci::ub2 characters;
    const char* declaredType;
    FieldType fieldType;
    oci::ub2 externalType;
    oci::sb4 width;
  };
  const Case cases[] = {
      {oci::SQLT_NUM, 22, 14, 4, 0, "NUMBER(14,4)", FieldType::Decimal, oci::SQLT_VNU, 22},
      {oci::SQLT_NUM, 22, 4, 0, 0, "NUMBER(4,0)", FieldType::Int16, oci::SQLT_VNU, 22},
      {oci::SQLT_NUM, 22, 0, -127, 0, "NUMBER", FieldType::Float, oci::SQLT_VNU, 22},
      {oci::SQLT_NUM, 22, 126, -127, 0, "FLOAT", FieldType::Float, oci::SQLT_VNU, 22},
      {oci::SQLT_DAT, 7, 0, 0, 0, "DATE", FieldType::DateTime, oci::SQLT_DAT, 7},
      {oci::SQLT_TIMESTAMP, 11, 0, 6, 0, "TIMESTAMP", FieldType::DateTime, oci::SQLT_DAT, 7},
      {oci::SQLT_IBDOUBLE, 8, 0, 0, 0, "BINARY_DOUBLE", FieldType::Float, oci::SQLT_BDOUBLE, 8},
      // A single-byte database gives bytes as characters; UTF-8 may need four per character.
      {oci::SQLT_CHR, 40, 0, 0, 40, "VARCHAR2(40)", FieldType::Text, oci::SQLT_CHR, 160},
      {oci::SQLT_CHR, 4000, 0, 0, 0, "VARCHAR2(4000)", FieldType::Text, oci::SQLT_CHR, 16000},
      {oci::SQLT_AFC, 1, 0, 0, 1, "CHAR(1)", FieldType::Text, oci::SQLT_CHR, 4},
      {oci::SQLT_IBFLOAT, 4, 0, 0, 0, "BINARY_DOUBLE", FieldType::Float, oci::SQLT_BDOUBLE, 8},
      {oci::SQLT_TIMESTAMP_TZ, 13, 0, 6, 0, "TIMESTAMP", FieldType::DateTime, oci::SQLT_DAT, 7},
      // A CLOB is fetched as its locator and read whole afterwards.
      {oci::SQLT_CLOB, 4000, 0, 0, 0, "CLOB", FieldType::Text, oci::SQLT_CLOB, sizeof(void*)},
      // A LONG describes with no size: its buffer must not shrink with it.
      {oci::SQLT_LNG, 0, 0, 0, 0, "LONG", FieldType::Text, oci::SQLT_LNG, 65535},
  };
  for (const Case& testCase : cases) {
    const OracleColumnLayout layout = layoutForDescribedColumn(testCase.dataType, testCase.dataSize, testCase.precision,
                                                               testCase.scale, testCase.characters);
    EXPECT_EQ(layout.declaredType, testCase.declaredType);
    const auto field = fieldDefForDeclaredType(layout.declaredType);
    ASSERT_TRUE(field.has_value()) << testCase.declaredType;
    EXPECT_EQ(field->type, testCase.fieldType) << testCase.declaredType;
    EXPECT_EQ(layout.externalType, testCase.externalType) << testCase.declaredType;
    EXPECT_EQ(layout.width, testCase.width) << testCase.declaredType;
  }
}

TEST(OracleColumnLayoutTest, FetchedNumbersKeepTheirExactness) {
  const OracleColumnLayout price = layoutForDescribedColumn(oci::SQLT_NUM, 22, 14, 4, 0);
  const OracleColumnLayout code = layoutForDescribedColumn(oci::SQLT_NUM, 22, 9, 0, 0);
  const OracleColumnLayout expression = layoutForDescribedColumn(oci::SQLT_NUM, 22, 0, -127, 0);
  const auto slot = [](const char* text) { return varnumFromText(text); };
  EXPECT_EQ(fetchedValue(price, slot("12345678.1234").data(), 22), DriverValue(std::string("12345678.1234")));
  EXPECT_EQ(fetchedValue(price, slot("20").data(), 22), DriverValue(std::string("20")));
  EXPECT_EQ(fetchedValue(code, slot("123456789").data(), 22), DriverValue(std::int64_t{123456789}));
  EXPECT_EQ(fetchedValue(expression, slot("42").data(), 22), DriverValue(std::int64_t{42}));
  EXPECT_EQ(fetchedValue(expression, slot("0.1").data(), 22), DriverValue(0.1));
  EXPECT_EQ(fetchedValue(expression, slot("1e30").data(), 22), DriverValue(1e30));
}

}  // namespace
}  // namespace dataaccess
