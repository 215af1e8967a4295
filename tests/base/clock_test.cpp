// The clock every layer reads: the manual clock of the tests and its
// installation as the computer's clock.
#include <gtest/gtest.h>

#include <cmath>

#include "base/clock.h"
#include "base/date_time.h"

namespace base {
namespace {

// A second constructor argument is a step added after each reading: 100.0 is read first, then
// 100.5.
TEST(ClockTest, ManualClockStandsStillOrStepsPerReading) {
  ManualClock still(45356.5);
  EXPECT_EQ(still.now(), 45356.5);
  EXPECT_EQ(still.now(), 45356.5);
  still.set(-0.75);
  EXPECT_EQ(still.now(), -0.75);

  ManualClock stepping(100.0, 0.5);
  EXPECT_EQ(stepping.now(), 100.0);
  EXPECT_EQ(stepping.now(), 100.5);
}

// Each ScopedLocalClock installs its clock and puts back the previous one when destroyed, so
// nested scopes unwind in order back to the system clock.
TEST(ClockTest, ScopedLocalClocksNestAndRestore) {
  const auto system = systemClock();
  ASSERT_EQ(localClock(), system);
  {
    const ScopedLocalClock outer(std::make_shared<ManualClock>(1.0));
    EXPECT_EQ(localClock()->now(), 1.0);
    {
      const ScopedLocalClock inner(std::make_shared<ManualClock>(2.0));
      EXPECT_EQ(localClock()->now(), 2.0);
    }
    EXPECT_EQ(localClock()->now(), 1.0);
  }
  EXPECT_EQ(localClock(), system);
}

// A day holds 86,400,000 milliseconds, so the time of day scaled by that must be a whole number.
TEST(ClockTest, SystemClockReadsTheLocalDateToTheMillisecond) {
  const double now = systemClock()->now();
  EXPECT_GT(now, encodeDateTime({2024, 1, 1}));
  const double milliseconds = (now - dateOf(now)) * 86'400'000.0;
  EXPECT_NEAR(milliseconds, std::round(milliseconds), 1e-3);
}

}  // namespace
}  // namespace base
