// The system clock, the manual clock of the tests and the installed local
// clock; see clock.h.
#include "base/clock.h"

#include <chrono>
#include <ctime>
#include <mutex>
#include <utility>

#include "base/date_time.h"

namespace base {

namespace {

// Reads the wall clock to the millisecond, splits the whole seconds into local calendar fields and
// rebuilds a day number from them, so the fraction above the day is local time of day, not UTC.
class SystemClock final : public Clock {
 public:
  double now() const override {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count();
    const std::time_t seconds = static_cast<std::time_t>(milliseconds / 1000);
    std::tm local{};
    // localtime_r only sees whole seconds; the milliseconds dropped at the division above are put
    // back from the remainder below.
    localtime_r(&seconds, &local);
    DateTimeParts parts;
    parts.year = local.tm_year + 1900;
    parts.month = local.tm_mon + 1;
    parts.day = local.tm_mday;
    parts.hour = local.tm_hour;
    parts.minute = local.tm_min;
    parts.second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second stays in its minute
    parts.millisecond = static_cast<int>(milliseconds % 1000);
    return encodeDateTime(parts);
  }
};

// A function-local static is built on first use, so the lock exists even when a clock is read
// during another file's static initialisation.
std::mutex& installedMutex() {
  static std::mutex mutex;
  return mutex;
}

// Starts as the shared system clock; every read or swap of it happens under installedMutex().
std::shared_ptr<const Clock>& installed() {
  static std::shared_ptr<const Clock> clock = systemClock();
  return clock;
}

}  // namespace

std::shared_ptr<const Clock> systemClock() {
  // Built once; every call returns the same instance.
  static const std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>();
  return clock;
}

ManualClock::ManualClock(double dayNumber, double stepPerReading) : m_time(dayNumber), m_step(stepPerReading) {}

// fetch_add returns the value before the step, so the first reading is the given time:
// ManualClock(10, 0.5) reads 10, then 10.5, then 11, each reading distinct even across threads.
double ManualClock::now() const { return m_time.fetch_add(m_step); }

void ManualClock::set(double dayNumber) { m_time.store(dayNumber); }

std::shared_ptr<const Clock> localClock() {
  // Returns a copy of the pointer, so the caller's clock stays alive even if a scope ends and
  // replaces it meanwhile.
  const std::lock_guard lock(installedMutex());
  return installed();
}

ScopedLocalClock::ScopedLocalClock(std::shared_ptr<const Clock> clock) {
  const std::lock_guard lock(installedMutex());
  // Stores the new clock and keeps the one it replaces, for the destructor.
  m_previous = std::exchange(installed(), std::move(clock));
}

ScopedLocalClock::~ScopedLocalClock() {
  const std::lock_guard lock(installedMutex());
  // Scopes that end in reverse order of creation each restore the clock they found.
  installed() = std::move(m_previous);
}

}  // namespace base
