// The field-wise record store under the data sets: every kind of value reads
// back as stored, also after other records' texts were rewritten until the
// text arena was compacted, after a record was erased, and for a text longer
// than the packed form holds; numbers kept in the narrow form come back bit
// for bit, before and after their field moved to the wide one; stored texts
// are read without a copy.
#include "dataaccess/record_store.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using dataaccess::Decimal;
using dataaccess::Null;
using dataaccess::RecordStore;
using dataaccess::Value;

const std::vector<Value> kValues = {
    Null{},
    std::int64_t{0},
    std::numeric_limits<std::int64_t>::min(),
    std::numeric_limits<std::int64_t>::max(),
    -0.0,
    1e-300,
    -12345.678,
    Decimal::fromUnits(-123456789),
    Decimal::fromUnits(std::numeric_limits<std::int64_t>::max()),
    std::string(),
    std::string("Preço à vista"),
    std::string(300, 'x'),
};

TEST(RecordStoreTest, EveryKindOfValueReadsBackWithItsKind) {
  RecordStore store(kValues.size());
  store.append(kValues);
  std::vector<Value> reversed(kValues.rbegin(), kValues.rend());
  store.append(reversed);
  ASSERT_EQ(store.size(), 2);
  for (std::size_t field = 0; field < kValues.size(); ++field) {
    EXPECT_EQ(store.get(0, field), kValues[field]) << "field " << field;
    EXPECT_EQ(store.get(1, field), reversed[field]) << "field " << field;
    EXPECT_EQ(store.isNull(0, field), dataaccess::isNull(kValues[field]));
  }
  // The sign of zero survives (a spreadsheet export tells -0 apart).
  EXPECT_TRUE(std::signbit(std::get<double>(store.get(0, 4))));
}

TEST(RecordStoreTest, RewrittenTextsLeaveTheOthersIntactThroughCompaction) {
  RecordStore store(2);
  for (int record = 0; record < 3; ++record) {
    store.append({std::string("texto ") + std::to_string(record), static_cast<double>(record)});
  }
  // Enough rewrites of one record that the dead part of the arena is compacted away, more than once.
  for (int rewrite = 0; rewrite < 600; ++rewrite) {
    store.set(1, 0, std::string(10000, static_cast<char>('a' + rewrite % 26)));
  }
  store.set(1, 1, std::string("agora texto"));
  EXPECT_EQ(store.get(0, 0), Value(std::string("texto 0")));
  EXPECT_EQ(store.get(1, 0), Value(std::string(10000, static_cast<char>('a' + 599 % 26))));
  EXPECT_EQ(store.get(2, 0), Value(std::string("texto 2")));
  EXPECT_EQ(store.get(1, 1), Value(std::string("agora texto")));
  store.set(1, 0, Null{});
  EXPECT_TRUE(store.isNull(1, 0));
  EXPECT_EQ(store.get(2, 0), Value(std::string("texto 2")));
}

TEST(RecordStoreTest, ErasingARecordMovesTheLaterOnesUp) {
  RecordStore store(2);
  for (int record = 0; record < 4; ++record) {
    store.append({std::string(20, static_cast<char>('a' + record)), static_cast<std::int64_t>(record)});
  }
  store.erase(1);
  store.erase(0);
  ASSERT_EQ(store.size(), 2);
  EXPECT_EQ(store.get(0, 0), Value(std::string(20, 'c')));
  EXPECT_EQ(store.get(1, 1), Value(std::int64_t{3}));
  store.append({std::string("e"), Null{}});
  EXPECT_EQ(store.get(2, 0), Value(std::string("e")));
}

TEST(RecordStoreTest, ATextLongerThanThePackedLengthIsKeptWhole) {
  RecordStore store(1);
  const std::string huge(std::size_t{1} << 24, 'z');
  store.append({std::string("antes")});
  store.append({huge});
  store.append({std::string("depois")});
  EXPECT_EQ(std::get<std::string>(store.get(1, 0)).size(), huge.size());
  EXPECT_EQ(store.get(2, 0), Value(std::string("depois")));
  store.set(1, 0, std::string("curto"));
  EXPECT_EQ(store.get(1, 0), Value(std::string("curto")));
}

TEST(RecordStoreTest, ARecordOfTheWrongWidthIsRefused) {
  RecordStore store(2);
  EXPECT_THROW(store.append({Null{}}), std::logic_error);
  EXPECT_EQ(store.size(), 0);
}


// Numbers at the edges of the 4-byte form: whole numbers, ten-thousandths,
// and those just outside (finer, larger, the sign of zero, not numbers).
const std::vector<double> kNarrowEdges = {
    0.0,         -0.0,         1.0,       -1.0,          12.34,         -0.0001,      0.00005,
    214748.3647, 214748.3648,  -214748.3647, 2147483646.0, -2147483646.0, 2147483648.0, 1e15,
    0.1 + 0.2,   1.0 / 3.0,    std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
};

std::uint64_t bitsOf(const Value& value) { return std::bit_cast<std::uint64_t>(std::get<double>(value)); }

TEST(RecordStoreTest, NumbersComeBackBitForBitInEitherPayloadWidth) {
  // One field of numbers that all fit the narrow form, then the same field
  // after each edge value (some force the wide form): earlier records keep
  // their values through the change of width.
  for (const double edge : kNarrowEdges) {
    RecordStore store(1);
    store.append({1.25});
    store.append({-7.0});
    store.append({Decimal::fromUnits(-5)});
    store.append({edge});
    store.append({0.5});
    EXPECT_EQ(store.get(0, 0), Value(1.25)) << edge;
    EXPECT_EQ(store.get(1, 0), Value(-7.0)) << edge;
    EXPECT_EQ(store.get(2, 0), Value(Decimal::fromUnits(-5))) << edge;
    EXPECT_EQ(bitsOf(store.get(3, 0)), std::bit_cast<std::uint64_t>(edge)) << edge;
    EXPECT_EQ(store.get(4, 0), Value(0.5)) << edge;
    store.set(4, 0, edge);
    EXPECT_EQ(bitsOf(store.get(4, 0)), std::bit_cast<std::uint64_t>(edge)) << edge;
  }
}

TEST(RecordStoreTest, WideValuesAfterNarrowOnesKeepEveryRecord) {
  // A text, a large integer and a decimal beyond 32 bits each widen a field of narrow numbers.
  const std::vector<Value> widening = {std::string("texto"), std::numeric_limits<std::int64_t>::min(),
                                       Decimal::fromUnits(std::int64_t{1} << 40)};
  for (const Value& wide : widening) {
    RecordStore store(1);
    for (int record = 0; record < 100; ++record) store.append({record * 0.25});
    store.set(50, 0, wide);
    store.erase(10);
    ASSERT_EQ(store.size(), 99);
    EXPECT_EQ(store.get(0, 0), Value(0.0));
    EXPECT_EQ(store.get(10, 0), Value(11 * 0.25));
    EXPECT_EQ(store.get(49, 0), wide);
    EXPECT_EQ(store.get(98, 0), Value(99 * 0.25));
    store.append({-3.75});
    EXPECT_EQ(store.get(99, 0), Value(-3.75));
  }
}

TEST(RecordStoreTest, StoredTextsAreReadInPlaceAndOtherValuesAreNot) {
  RecordStore store(1);
  store.append({std::string("FAMILIA")});
  store.append({Null{}});
  store.append({std::string(std::size_t{1} << 24, 'z')});
  store.append({2.5});
  ASSERT_TRUE(store.textAt(0, 0).has_value());
  EXPECT_EQ(*store.textAt(0, 0), "FAMILIA");
  ASSERT_TRUE(store.textAt(1, 0).has_value());
  EXPECT_EQ(*store.textAt(1, 0), "");
  ASSERT_TRUE(store.textAt(2, 0).has_value());
  EXPECT_EQ(store.textAt(2, 0)->size(), std::size_t{1} << 24);
  EXPECT_FALSE(store.textAt(3, 0).has_value());
}

TEST(RecordStoreTest, RepeatedAndDistinctTextsReadBackPastTheSharedOnes) {
  // Many more distinct texts than are shared, short and long, each repeated,
  // then rewritten: every record keeps its own text.
  const auto textOf = [](int number) {
    return "FAMILIA " + std::to_string(number % 1500) + std::string(static_cast<std::size_t>(number % 7) * 12, '.');
  };
  RecordStore store(1);
  for (int record = 0; record < 3000; ++record) store.append({textOf(record)});
  for (int record = 0; record < 3000; record += 3) store.set(record, 0, textOf(record + 1));
  for (int record = 0; record < 3000; ++record) {
    const std::string expected = textOf(record % 3 == 0 ? record + 1 : record);
    ASSERT_EQ(store.get(record, 0), Value(expected)) << record;
    ASSERT_EQ(store.textAt(record, 0).value_or("?"), expected) << record;
  }
}

}  // namespace
