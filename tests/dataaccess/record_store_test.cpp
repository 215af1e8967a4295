// The field-wise record store under the data sets: every kind of value reads
// back as stored, also after other records' texts were rewritten until the
// text arena was compacted, after a record was erased, and for a text longer
// than the packed form holds.
#include "dataaccess/record_store.h"

#include <gtest/gtest.h>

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

}  // namespace
