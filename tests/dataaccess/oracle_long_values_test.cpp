// Values the Oracle driver cannot take in one ordinary define, through the
// stand-in client: CLOBs of any length read whole through their locators, a
// LONG (which describes with no size) whole up to the longest a define can
// report, a value the client had to cut refused naming its column, the
// TIMESTAMP and BINARY_FLOAT columns of the suite's tables, and NUMBER values
// at the edges of the format bound and fetched, with what the "server" stored
// checked from a second connection.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "dataaccess/connection.h"
#include "dataaccess/errors.h"
#include "dataaccess/query.h"
#include "support/standin_database.h"
#include "suitedb/suite_database.h"

namespace dataaccess {
namespace {

constexpr const char* kPassword = "SegredoDoTeste9";

// Text of exactly `bytes` bytes, with two-byte characters among one-byte
// ones so that bytes and characters differ.
std::string textOfBytes(std::size_t bytes) {
  const std::string pattern = "Preço-ação;";
  std::string text;
  while (text.size() + pattern.size() <= bytes) text += pattern;
  text.append(bytes - text.size(), 'x');
  return text;
}

class OracleLongValuesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_database = std::make_unique<test_support::StandinDatabase>("oracle_long_values", kPassword);
  }
  static void TearDownTestSuite() { s_database.reset(); }

  void SetUp() override {
    onFile("DROP TABLE IF EXISTS zepra__teste_longos");
    onFile("CREATE TABLE zepra__teste_longos (codigo NUMBER(9) PRIMARY KEY, texto CLOB, longo LONG, "
           "curto VARCHAR2(5), instante TIMESTAMP(6), fuso TIMESTAMP WITH TIME ZONE, simples BINARY_FLOAT, "
           "fator NUMBER)");
    s_database->configure(m_connection);
    m_connection.open();
  }

  // A statement on a second connection, in SQLite's own dialect, with text
  // binds for ?1, ?2, ...
  static void onFile(const std::string& sql, const std::vector<std::string>& texts = {}) {
    s_database->raw(sql, texts);
  }

  // The first column of the first row as a double, from a second connection.
  static double storedNumber(const std::string& sql) { return s_database->storedNumber(sql); }

  // The column of every row, in code order, as text.
  std::vector<std::string> readAll(const std::string& column) {
    Query query(m_connection);
    query.sql().setText("SELECT codigo, " + column + " FROM zepra.teste_longos ORDER BY codigo");
    query.open();
    std::vector<std::string> values;
    for (; !query.eof(); query.next()) values.push_back(query.fieldByName(column).asString());
    return values;
  }

  static inline std::unique_ptr<test_support::StandinDatabase> s_database;
  Connection m_connection;
};

TEST_F(OracleLongValuesTest, ClobsComeBackWholeWhateverTheirLength) {
  // Beyond the longest text define (32,767 bytes), beyond one read piece
  // (1 MiB), a NULL, and a short value after a long one in the same array.
  const std::vector<std::string> texts = {textOfBytes(40000), textOfBytes(1500000), "", "curto"};
  for (std::size_t index = 0; index < texts.size(); ++index) {
    const std::string row = std::to_string(index + 1);
    if (texts[index].empty())
      onFile("INSERT INTO zepra__teste_longos (codigo) VALUES (" + row + ")");
    else
      onFile("INSERT INTO zepra__teste_longos (codigo, texto) VALUES (" + row + ", ?1)", {texts[index]});
  }
  const std::vector<std::string> read = readAll("TEXTO");
  ASSERT_EQ(read.size(), texts.size());
  for (std::size_t index = 0; index < texts.size(); ++index) {
    EXPECT_EQ(read[index].size(), texts[index].size()) << "row " << index + 1;
    EXPECT_TRUE(read[index] == texts[index]) << "row " << index + 1;
  }
}

TEST_F(OracleLongValuesTest, LongColumnsComeBackWholeUpToTheLongestADefineReports) {
  const std::vector<std::string> texts = {textOfBytes(20000), textOfBytes(65535), "a"};
  for (std::size_t index = 0; index < texts.size(); ++index) {
    onFile("INSERT INTO zepra__teste_longos (codigo, longo) VALUES (" + std::to_string(index + 1) + ", ?1)",
           {texts[index]});
  }
  const std::vector<std::string> read = readAll("LONGO");
  ASSERT_EQ(read.size(), texts.size());
  for (std::size_t index = 0; index < texts.size(); ++index) {
    EXPECT_EQ(read[index].size(), texts[index].size()) << "row " << index + 1;
    EXPECT_TRUE(read[index] == texts[index]) << "row " << index + 1;
  }
}

TEST_F(OracleLongValuesTest, AValueThatCannotFitFailsNamingItsColumnAndIsNeverShortened) {
  struct Case {
    const char* column;
    std::size_t bytes;
    const char* length;  // as the message gives it
  };
  // A LONG longer than an sb2 indicator can say; a VARCHAR2 holding more
  // than its declared length (the development file does not enforce it).
  const Case cases[] = {{"LONGO", 70000, "longer than 32767 bytes"}, {"CURTO", 30, "of 30 bytes"}};
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.column);
    onFile("DELETE FROM zepra__teste_longos");
    onFile("INSERT INTO zepra__teste_longos (codigo) VALUES (1)");
    onFile(std::string("INSERT INTO zepra__teste_longos (codigo, ") + testCase.column + ") VALUES (2, ?1)",
           {std::string(testCase.bytes, 'z')});
    try {
      readAll(testCase.column);
      ADD_FAILURE() << "read without an error";
    } catch (const DatabaseError& error) {
      const std::string message = error.what();
      EXPECT_EQ(error.code(), 24345) << message;
      EXPECT_EQ(message.rfind("ORA-24345: ", 0), 0u) << message;
      EXPECT_NE(message.find(std::string("column ") + testCase.column), std::string::npos) << message;
      EXPECT_NE(message.find(testCase.length), std::string::npos) << message;
    }
  }
}

TEST_F(OracleLongValuesTest, TimestampAndBinaryFloatColumnsRead) {
  const double moment = base::encodeDateTime({2024, 3, 15, 10, 30, 5, 0});
  onFile("INSERT INTO zepra__teste_longos (codigo, instante, fuso, simples) VALUES (1, ?1, ?1, 1.5)",
         {std::to_string(moment)});
  Query query(m_connection);
  query.sql().setText("SELECT instante, fuso, simples FROM zepra.teste_longos");
  query.open();
  ASSERT_FALSE(query.eof());
  for (const char* name : {"INSTANTE", "FUSO"}) {
    EXPECT_EQ(query.fieldByName(name).type(), FieldType::DateTime) << name;
    EXPECT_NEAR(query.fieldByName(name).asDateTime(), moment, 0.5 / 86400) << name;
  }
  EXPECT_EQ(query.fieldByName("SIMPLES").type(), FieldType::Float);
  EXPECT_EQ(query.fieldByName("SIMPLES").asFloat(), 1.5);
}

TEST_F(OracleLongValuesTest, NumberEdgeValuesRoundTripThroughBindAndFetch) {
  const double values[] = {123433,          -123433,          -123.433,          0.0000456, -0.00734,
                           123456.789,      101,              123456789012345,   -999999999999999,
                           0.123456789012345, -1.5e-10,       99999999999999.9,  0};
  Query insert(m_connection);
  insert.sql().setText("INSERT INTO zepra.teste_longos (codigo, fator) VALUES (:codigo, :fator)");
  int code = 0;
  for (const double value : values) {
    insert.paramByName("codigo").setAsInteger(++code);
    insert.paramByName("fator").setAsFloat(value);
    insert.execute();
  }
  Query select(m_connection);
  select.sql().setText("SELECT fator FROM zepra.teste_longos WHERE codigo = :codigo");
  code = 0;
  for (const double value : values) {
    ++code;
    EXPECT_EQ(storedNumber("SELECT fator FROM zepra__teste_longos WHERE codigo = " + std::to_string(code)), value);
    select.close();
    select.paramByName("codigo").setAsInteger(code);
    select.open();
    ASSERT_FALSE(select.eof()) << value;
    EXPECT_EQ(select.fieldByName("FATOR").asFloat(), value);
  }
}

}  // namespace
}  // namespace dataaccess
