// What a NUMBER(p,s) column of the development database keeps: the value
// Oracle would hold, whatever the statement that writes it (a bind, an
// expression of UPDATE, INSERT ... SELECT, a block and its loop), read back
// alike by `select col`, `nvl(col,0)` and `col*1` on another connection; and
// a value over the precision refused with ORA-01438, leaving nothing behind.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "oracompat/number_column.h"
#include "support/test_database.h"

namespace oracompat::testing {
namespace {

// Compared exactly against storedNumber's error. The statement tests only search for it inside the
// error text.
constexpr const char* kPrecisionMessage = "ORA-01438: value larger than specified precision allowed for this column";

// -------- the rounding itself --------

struct RoundingCase {
  const char* name;
  // The double handed to storedNumber, as the driver or the statement produced it.
  double value;
  NumberColumn column;
  // Sent rounds the double's full 17-digit form. Computed rounds its 15-digit form. So
  // 1.3579499999999998 stores 1.3579 when sent and 1.358 when computed.
  NumberOrigin origin;
  std::optional<double> stored;  // nothing: refused with ORA-01438
};

// Integer digits are precision minus scale: kPrice allows 10 integer digits and 4 decimals, kCode
// 9 and none, kPercent 3 and 2.
constexpr NumberColumn kPrice{14, 4};
constexpr NumberColumn kCode{9, 0};
constexpr NumberColumn kPercent{5, 2};
constexpr NumberOrigin kSent = NumberOrigin::Sent;
constexpr NumberOrigin kComputed = NumberOrigin::Computed;

void PrintTo(const RoundingCase& rounding, std::ostream* out) { *out << rounding.name; }

class StoredNumber : public ::testing::TestWithParam<RoundingCase> {};

// A refused case must throw Error with code 1438 and exactly kPrecisionMessage. Any other case
// must give exactly the same double as the expected literal.
TEST_P(StoredNumber, IsWhatOracleKeeps) {
  const RoundingCase& rounding = GetParam();
  // FAIL() returns from the test body, so the return below is reached only through the catch.
  if (!rounding.stored) {
    try {
      storedNumber(rounding.value, rounding.column, rounding.origin);
      FAIL() << "not refused";
    } catch (const Error& error) {
      EXPECT_EQ(error.code(), 1438);
      EXPECT_STREQ(error.what(), kPrecisionMessage);
    }
    return;
  }
  const double stored = storedNumber(rounding.value, rounding.column, rounding.origin);
  EXPECT_EQ(stored, *rounding.stored);
  // -0.0 == 0.0 holds, so the EXPECT_EQ above would let a negative zero through. For example,
  // -0.00004 rounds to zero at scale 4 and must come out as +0.0.
  EXPECT_FALSE(std::signbit(stored) && stored == 0.0) << "Oracle has no negative zero";
}

// Ties go away from zero, and the rounded value is checked against the precision. For example,
// 9999999999.99995 becomes 10000000000.0000, which has 11 integer digits against 10, so it is
// refused. NUMBER(2,5) keeps 2 digits at the fifth decimal, so 0.000994 becomes 0.00099, while
// 0.001 would need 0.00100 and is refused. NUMBER(5,-2) rounds to hundreds: 12350 becomes 12400.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredNumber,
    ::testing::Values(
        // Halves away from zero on the decimal the driver sends, not on the
        // binary value (2.00005 and 1.35795 are a hair below their decimal).
        RoundingCase{"TieUp", 2.00005, kPrice, kSent, 2.0001},
        RoundingCase{"TieDownNegative", -2.00005, kPrice, kSent, -2.0001},
        RoundingCase{"TieBelowInBinary", 1.35795, kPrice, kSent, 1.358},
        RoundingCase{"BelowTheTie", 1.23454999, kPrice, kSent, 1.2345},
        RoundingCase{"ManyDecimals", 1.234567891, kPrice, kSent, 1.2346},
        RoundingCase{"SmallestHalf", 0.00005, kPrice, kSent, 0.0001},
        RoundingCase{"NegativeToZero", -0.00004, kPrice, kSent, 0.0},
        RoundingCase{"TinyToZero", 1e-300, kPrice, kSent, 0.0},
        RoundingCase{"TenIntegerDigits", 9999999999.9999, kPrice, kSent, 9999999999.9999},
        RoundingCase{"RoundsOverThePrecision", 9999999999.99995, kPrice, kSent, std::nullopt},
        RoundingCase{"ElevenIntegerDigits", -12345678901.0, kPrice, kSent, std::nullopt},
        RoundingCase{"Huge", 1e300, kPrice, kSent, std::nullopt},
        // A bind of 17 digits is rounded as sent; the same double worked out
        // by a statement stands for its 15 digits, the decimal result.
        RoundingCase{"SentBelowTheTie", 1.3579499999999998, kPrice, kSent, 1.3579},
        RoundingCase{"ComputedAtTheTie", 1.3579499999999998, kPrice, kComputed, 1.358},
        RoundingCase{"SentJustBelowTwo", 2.0000499999999994, kPrice, kSent, 2.0},
        RoundingCase{"ComputedJustBelowTwo", 2.0000499999999994, kPrice, kComputed, 2.0001},
        // Codes: whole numbers.
        RoundingCase{"CodeHalf", 0.5, kCode, kSent, 1.0},
        RoundingCase{"CodeNegativeHalf", -2.5, kCode, kSent, -3.0},
        RoundingCase{"CodeNineDigits", 999999999.4, kCode, kSent, 999999999.0},
        RoundingCase{"CodeRoundsToTenDigits", 999999999.5, kCode, kSent, std::nullopt},
        // Percentages: two decimals, three integer digits.
        RoundingCase{"PercentTieBelowInBinary", 123.455, kPercent, kSent, 123.46},
        RoundingCase{"PercentNegativeTie", -12.345, kPercent, kSent, -12.35},
        RoundingCase{"PercentLargest", 999.994, kPercent, kSent, 999.99},
        RoundingCase{"PercentRoundsToAThousand", 999.995, kPercent, kSent, std::nullopt},
        RoundingCase{"PercentThousand", -1000.0, kPercent, kSent, std::nullopt},
        // Scale above the precision and a negative scale.
        RoundingCase{"OnlySmallFractions", 0.000994, NumberColumn{2, 5}, kSent, 0.00099},
        RoundingCase{"FractionTooLarge", 0.001, NumberColumn{2, 5}, kSent, std::nullopt},
        RoundingCase{"Hundreds", 12350.0, NumberColumn{5, -2}, kSent, 12400.0}),
    [](const ::testing::TestParamInfo<RoundingCase>& info) { return std::string(info.param.name); });

// NaN is refused with code 1426; only the code is checked. storedWholeNumber takes an int64 and
// returns it unchanged when it fits. The int64 minimum fits 38 digits. In NUMBER(2,5) only 0 fits,
// so 1 throws.
TEST(StoredNumberEdges, NoNumberAndWholeNumbers) {
  try {
    storedNumber(std::numeric_limits<double>::quiet_NaN(), kPrice, kSent);
    FAIL() << "NaN stored";
  } catch (const Error& error) {
    EXPECT_EQ(error.code(), 1426);
  }
  EXPECT_EQ(storedWholeNumber(999999999, kCode), 999999999);
  EXPECT_EQ(storedWholeNumber(-999999999, kCode), -999999999);
  EXPECT_EQ(storedWholeNumber(std::numeric_limits<std::int64_t>::min(), NumberColumn{38, 0}),
            std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(storedWholeNumber(0, NumberColumn{2, 5}), 0);
  // Each pair exceeds its integer digits: 10 digits in kCode, 2 in NUMBER(1,0), 4 in kPercent's 3.
  // Each must throw Error; the code is not checked here.
  for (const auto& [value, column] : std::vector<std::pair<std::int64_t, NumberColumn>>{
           {1000000000, kCode}, {-1000000000, kCode}, {10, NumberColumn{1, 0}}, {1000, kPercent}, {1, {2, 5}}}) {
    EXPECT_THROW(storedWholeNumber(value, column), Error) << value;
  }
}

// Case and spaces inside the parentheses are ignored. '*' as precision means 38, a missing scale
// means 0, and INTEGER is (38,0). Types without limits, types that are not numeric, precision 0,
// or a precision that is not a number give nothing.
TEST(NumberColumnOf, ReadsTheDeclaredLimits) {
  struct Declared {
    const char* type;
    std::optional<NumberColumn> limits;
  };
  const std::vector<Declared> cases = {
      {"NUMBER(14,4)", NumberColumn{14, 4}}, {"number( 5 , 2 )", NumberColumn{5, 2}},
      {"NUMBER(9)", NumberColumn{9, 0}},     {"NUMBER(*,2)", NumberColumn{38, 2}},
      {"NUMERIC(7,3)", NumberColumn{7, 3}},  {"INTEGER", NumberColumn{38, 0}},
      {"NUMBER(5,-2)", NumberColumn{5, -2}}, {"NUMBER", std::nullopt},
      {"NUMBER(*)", std::nullopt},           {"FLOAT", std::nullopt},
      {"VARCHAR2(10)", std::nullopt},        {"DATE", std::nullopt},
      {"NUMBER(0)", std::nullopt},           {"NUMBER(x,2)", std::nullopt},
  };
  for (const Declared& declared : cases) {
    const auto limits = numberColumnOf(declared.type);
    // ASSERT ends the test on a mismatch, so the dereference of declared.limits below never meets
    // an empty optional.
    ASSERT_EQ(limits.has_value(), declared.limits.has_value()) << declared.type;
    if (!limits) continue;
    EXPECT_EQ(limits->precision, declared.limits->precision) << declared.type;
    EXPECT_EQ(limits->scale, declared.limits->scale) << declared.type;
  }
}

// -------- through the statements --------

struct Step {
  // One statement and its binds. write() runs steps in order on the writer connection.
  std::string text;
  Binds binds;
};

// A table of every kind of limit, written on one connection and read on another.
class NumberColumnStatements : public ::testing::Test {
 protected:
  // Both connections open on the same database. The writer creates the table and row 1 (preco
  // 1.2345, codigo 7, percentual 12.5, livre 0.1). Every expected value in the write cases starts
  // from that row.
  NumberColumnStatements() : m_writer(m_database.open()), m_reader(m_database.open()) {
    // livre is a bare NUMBER with no limits, so it keeps binds as given and shows whether a read
    // returns the stored value.
    executeRaw(*m_writer,
               "CREATE TABLE teste__numero (id NUMBER(9) PRIMARY KEY, preco NUMBER(14,4), codigo NUMBER(9), "
               "percentual NUMBER(5,2), livre NUMBER)");
    executeRaw(*m_writer, "INSERT INTO teste__numero VALUES (1, 1.2345, 7, 12.5, 0.1)");
  }

  // An error from any step, such as ORA-01438, propagates out and stops the steps after it.
  void write(const std::vector<Step>& steps) {
    for (const Step& step : steps) run(*m_writer, step.text, step.binds);
  }
  // The column three ways, which must agree: "value, value, value".
  std::string readBack(const std::string& column, std::int64_t id) {
    // show joins the three columns with ", ", which is why the test expects the stored text three
    // times.
    return show(run(*m_reader, "select " + column + ", nvl(" + column + ", 0), " + column +
                                   " * 1 from teste.numero where id = :id",
                    {{"id", id}}));
  }
  // Every row in id order, in show() form. It is compared before and after a refusal.
  std::string everything() { return show(run(*m_reader, "select * from teste.numero order by id")); }

  // Declared before both connections, so the constructor's initializer list opens them on a
  // database that already exists.
  TemporaryDatabase m_database;
  std::unique_ptr<Connection> m_writer;
  std::unique_ptr<Connection> m_reader;
};

struct WriteCase {
  const char* name;
  std::vector<Step> steps;
  const char* column;
  std::int64_t id;
  // The expected text shows no leading zero, as ".0001" for 0.0001 in LiteralPrice.
  const char* stored;  // as show() writes it
};

void PrintTo(const WriteCase& written, std::ostream* out) { *out << written.name; }

class NumberColumnWrites : public NumberColumnStatements, public ::testing::WithParamInterface<WriteCase> {};

// Writes the case's steps, then reads its column back three ways. Each of the three must equal
// stored.
TEST_P(NumberColumnWrites, KeepWhatOracleWouldHold) {
  const WriteCase& written = GetParam();
  write(written.steps);
  const std::string stored = written.stored;
  EXPECT_EQ(readBack(written.column, written.id), stored + ", " + stored + ", " + stored);
}

// The id is bound as the double 2.0 into the NUMBER(9) id column.
const char* const kInsertPrice = "insert into teste.numero (id, preco) values (:id, :v)";

// Worked values from row 1: 1.2345 * 2 = 2.469 gives codigo 2. 12.5 / 3 = 4.1666... gives 4.17.
// 1.23456 * 10 = 12.3456 gives 12.35. 1.2345 * 10 = 12.345 gives codigo 12. 1.005 sent rounds up
// to 1.01 in percentual.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberColumnWrites,
    ::testing::Values(
        WriteCase{"BoundPriceTie", {{kInsertPrice, {{"id", 2.0}, {"v", 2.00005}}}}, "preco", 2, "2.0001"},
        WriteCase{"BoundNegativePriceTie", {{kInsertPrice, {{"id", 2.0}, {"v", -2.00005}}}}, "preco", 2, "-2.0001"},
        // The driver sends this double as 1.3579499999999998.
        WriteCase{"BoundSeventeenDigits", {{kInsertPrice, {{"id", 2.0}, {"v", 1.3579499999999998}}}}, "preco", 2,
                  "1.3579"},
        WriteCase{"BoundUnroundedPrice", {{kInsertPrice, {{"id", 2.0}, {"v", 1.234567891}}}}, "preco", 2, "1.2346"},
        WriteCase{"TextBoundPrice", {{kInsertPrice, {{"id", 2.0}, {"v", std::string("3.14159")}}}}, "preco", 2,
                  "3.1416"},
        WriteCase{"LiteralPrice", {{"insert into teste.numero (id, preco) values (2, 0.00005)", {}}}, "preco", 2,
                  ".0001"},
        WriteCase{"CodeHalf",
                  {{"insert into teste.numero (id, codigo) values (:id, :v)", {{"id", 2.0}, {"v", 2.5}}}},
                  "codigo", 2, "3"},
        WriteCase{"CodeNegativeHalf",
                  {{"insert into teste.numero (id, codigo) values (:id, :v)", {{"id", 2.0}, {"v", -2.5}}}},
                  "codigo", 2, "-3"},
        WriteCase{"PercentTie",
                  {{"insert into teste.numero (id, percentual) values (:id, :v)", {{"id", 2.0}, {"v", 123.455}}}},
                  "percentual", 2, "123.46"},
        WriteCase{"UnconstrainedNumberKeepsTheBind",
                  {{"insert into teste.numero (id, livre) values (:id, :v)", {{"id", 2.0}, {"v", 1.234567891}}}},
                  "livre", 2, "1.234567891"},
        WriteCase{"InsertWithoutColumnList",
                  {{"insert into teste.numero values (:id, :v, :v, :v, :v)", {{"id", 2.0}, {"v", 1.005}}}},
                  "percentual", 2, "1.01"},
        // 1.2345 * 1.1 is 1.35795 in decimal: the tie rounds up.
        WriteCase{"UpdateWithAnExpression",
                  {{"update teste.numero set preco = preco * 1.1 where id = 1", {}}}, "preco", 1, "1.358"},
        WriteCase{"UpdateCodeFromAPrice",
                  {{"update teste.numero set codigo = preco * 2 where id = 1", {}}}, "codigo", 1, "2"},
        WriteCase{"InsertSelect",
                  {{"insert into teste.numero (id, preco, codigo, percentual) "
                    "select id + 1, preco * 1.1, preco, percentual / 3 from teste.numero where id = 1",
                    {}}},
                  "preco", 2, "1.358"},
        WriteCase{"InsertSelectIntoPercent",
                  {{"insert into teste.numero (id, percentual) select id + 1, percentual / 3 from teste.numero",
                    {}}},
                  "percentual", 2, "4.17"},
        WriteCase{"BlockDml",
                  {{"BEGIN\n insert into teste.numero (id, preco) values (:id, :v);\n"
                    " update teste.numero set percentual = :v * 10 where id = :id;\n COMMIT;\nEND;",
                    {{"id", 2.0}, {"v", 1.23456}}}},
                  "percentual", 2, "12.35"},
        WriteCase{"BlockLoopRecord",
                  {{"BEGIN\n FOR r IN (select id, preco from teste.numero where id = 1) LOOP\n"
                    "  update teste.numero set codigo = r.preco * 10 where id = r.id;\n END LOOP;\n COMMIT;\nEND;",
                    {}}},
                  "codigo", 1, "12"}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// A second pass reads what the first left: the rounded value, not the bind.
TEST_F(NumberColumnStatements, AValueReadBackAndWrittenAgainStaysTheSame) {
  // 10.0 / 3.0 is stored in preco as 3.3333. Copying preco into livre, which has no limits, then
  // shows 3.3333 only if the read gave the rounded value rather than the full double.
  write({{"update teste.numero set preco = :v where id = 1", {{"v", 10.0 / 3.0}}}});
  write({{"insert into teste.numero (id, preco, livre) select 2, preco, preco from teste.numero where id = 1", {}}});
  EXPECT_EQ(show(run(*m_reader, "select preco, livre from teste.numero where id = 2")), "3.3333, 3.3333");
}

struct RefusedCase {
  const char* name;
  Step step;
};

void PrintTo(const RefusedCase& refused, std::ostream* out) { *out << refused.name; }

class NumberColumnRefusals : public NumberColumnStatements, public ::testing::WithParamInterface<RefusedCase> {};

// Takes a snapshot, expects the step to throw 1438 with kPrecisionMessage inside its text, then
// requires identical rows. So every row of a multi-row statement or block is undone, not just the
// failing one.
TEST_P(NumberColumnRefusals, FailWithOra01438AndWriteNothing) {
  const std::string before = everything();
  try {
    write({GetParam().step});
    FAIL() << "not refused";
  } catch (const Error& error) {
    EXPECT_EQ(error.code(), 1438);
    EXPECT_NE(std::string(error.what()).find(kPrecisionMessage), std::string::npos) << error.what();
  }
  EXPECT_EQ(everything(), before);
  // The refused statement must leave no open transaction on the writer.
  EXPECT_FALSE(m_writer->inTransaction());
}

// Worked values: 12.5 * 100 = 1250 has 4 integer digits against percentual's 3. The second select
// row gives 999 * 2 = 1998, so it is refused. 1e10 and the int64 1000000000 each exceed codigo's 9
// digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberColumnRefusals,
    ::testing::Values(
        RefusedCase{"BoundPriceOverTenIntegerDigits", {kInsertPrice, {{"id", 2.0}, {"v", 12345678901.0}}}},
        RefusedCase{"BoundPercentRoundingToAThousand",
                    {"insert into teste.numero (id, percentual) values (:id, :v)", {{"id", 2.0}, {"v", 999.995}}}},
        RefusedCase{"WholeCodeOverNineDigits",
                    {"insert into teste.numero (id, codigo) values (:id, :v)",
                     {{"id", 2.0}, {"v", std::int64_t{1000000000}}}}},
        RefusedCase{"UpdateExpression", {"update teste.numero set percentual = percentual * 100 where id = 1", {}}},
        // The first row fits, the second does not: neither is written.
        RefusedCase{"InsertSelectSecondRow",
                    {"insert into teste.numero (id, percentual) select id + 10, 999 * id from "
                     "(select 1 id from dual union all select 2 from dual)",
                     {}}},
        // The block's insert fits; its update does not: the block is undone.
        RefusedCase{"BlockUndoneWhole",
                    {"BEGIN\n insert into teste.numero (id, preco) values (2, 1);\n"
                     " update teste.numero set codigo = 1e10 where id = 1;\n COMMIT;\nEND;",
                     {}}}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace oracompat::testing
