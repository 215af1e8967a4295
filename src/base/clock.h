// The clock: every layer that reads the time reads it through a Clock, as a
// day number (date_time.h), so a test can set the time the whole program sees.
//
// "Now on this computer" is localClock(): the system clock unless a
// ScopedLocalClock installed another. A database connection keeps its own
// clock for SYSDATE (the server's time, which may differ from the computer's).
//
//   auto clock = std::make_shared<base::ManualClock>(45356.5);
//   base::ScopedLocalClock scope(clock);     // localClock().now() == 45356.5
//   clock->set(45357.0);
#pragma once

#include <atomic>
#include <memory>

namespace base {

class Clock {
 public:
  virtual ~Clock() = default;
  // The current local date-time as a day number. Safe from any thread.
  virtual double now() const = 0;
};

// The computer's wall clock in local time, to the millisecond.
std::shared_ptr<const Clock> systemClock();

// The clock tests set: it shows the time it was given and, after each
// reading, moves on by stepPerReading (0: it stands still).
class ManualClock final : public Clock {
 public:
  explicit ManualClock(double dayNumber, double stepPerReading = 0.0);
  double now() const override;
  void set(double dayNumber);

 private:
  mutable std::atomic<double> m_time;
  const double m_step;
};

// The clock every layer reads for the computer's current time.
std::shared_ptr<const Clock> localClock();

// Installs clock as localClock() for the scope; the previous one comes back
// at its end. Scopes nest; not meant for several threads installing at once.
class ScopedLocalClock {
 public:
  explicit ScopedLocalClock(std::shared_ptr<const Clock> clock);
  ~ScopedLocalClock();
  ScopedLocalClock(const ScopedLocalClock&) = delete;
  ScopedLocalClock& operator=(const ScopedLocalClock&) = delete;

 private:
  std::shared_ptr<const Clock> m_previous;
};

}  // namespace base
