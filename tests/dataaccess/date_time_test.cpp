// The data-access layer's checked encoding of day numbers (the calendar itself
// is tested in tests/base).
#include <gtest/gtest.h>

#include "dataaccess/date_time.h"
#include "dataaccess/errors.h"

namespace dataaccess {
namespace {

TEST(DateTimeTest, RefusesMomentsThatDoNotExist) {
  EXPECT_THROW(encodeDate(2023, 2, 29), ConversionError);
  EXPECT_THROW(encodeDate(2024, 13, 1), ConversionError);
  EXPECT_THROW(encodeDate(0, 1, 1), ConversionError);
  EXPECT_THROW(encodeCheckedDateTime({2024, 1, 1, 24, 0, 0, 0}), ConversionError);
  EXPECT_THROW(encodeCheckedDateTime({2024, 1, 1, 12, 0, 0, 1000}), ConversionError);
  EXPECT_EQ(encodeDate(2024, 2, 29), 45351.0);
  EXPECT_EQ(encodeCheckedDateTime({1899, 12, 29, 6, 0, 0, 0}), -0.75);
}

}  // namespace
}  // namespace dataaccess
