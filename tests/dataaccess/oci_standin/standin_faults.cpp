// The fault switches of the stand-in client and the round trip that applies
// them. The switches are process-wide (one "network"); a connection lost by
// OCIStandinLoseConnectionAfter stays lost on its server handle, while later
// logons find the network back, so a test can reconnect after the loss.
#include "standin_faults.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

using namespace oci;  // NOLINT: the exported functions keep OCI's own spelling

namespace standin {
namespace {

constexpr int kDefaultMajorVersion = 19;
constexpr int kDefaultMinorVersion = 23;

unsigned delayFromEnvironment() {
  const char* text = std::getenv("OCI_STANDIN_ROUND_TRIP_DELAY_US");
  return text != nullptr ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : 0;
}

struct Faults {
  std::mutex mutex;
  std::condition_variable released;
  unsigned delayMicroseconds = delayFromEnvironment();
  // Round trips left before the switch fires; armed only while the flag is set.
  bool loseArmed = false;
  unsigned long loseAfter = 0;
  bool hangArmed = false;
  unsigned long hangAfter = 0;
  bool hanging = false;
  // Bumped by a reset, so that a hanging call knows it was let go.
  unsigned long generation = 0;
  int majorVersion = kDefaultMajorVersion;
  int minorVersion = kDefaultMinorVersion;
};

Faults& faults() {
  static Faults instance;
  return instance;
}

std::atomic<unsigned long> roundTrips{0};

sword fail(ErrorHandle* error, int code, const char* message) {
  if (error != nullptr) {
    error->code = code;
    error->message = message;
  }
  return OCI_ERROR;
}

// Counts down an armed switch; true when this round trip crosses its limit.
bool crosses(bool& armed, unsigned long& left) {
  if (!armed) return false;
  if (left == 0) return true;
  --left;
  return false;
}

}  // namespace

sword roundTrip(Server* server, const ServiceContext* service, ErrorHandle* error) {
  ++roundTrips;
  Faults& state = faults();
  std::unique_lock lock(state.mutex);
  if (server != nullptr && server->lost) return fail(error, 3114, "ORA-03114: not connected to ORACLE");
  const ub4 timeout = service != nullptr ? service->callTimeoutMilliseconds : 0;
  if (state.delayMicroseconds > 0) {
    // A network slower than the call timeout ends the call at the timeout.
    const auto delay = std::chrono::microseconds(state.delayMicroseconds);
    const bool timesOut = timeout > 0 && delay > std::chrono::milliseconds(timeout);
    lock.unlock();
    std::this_thread::sleep_for(timesOut ? std::chrono::milliseconds(timeout) : delay);
    lock.lock();
    if (timesOut) return fail(error, 3156, "ORA-03156: OCI call timed out");
  }
  if (crosses(state.loseArmed, state.loseAfter)) {
    state.loseArmed = false;
    if (server != nullptr) server->lost = true;
    return fail(error, 3113, "ORA-03113: end-of-file on communication channel");
  }
  if (crosses(state.hangArmed, state.hangAfter)) state.hanging = true;
  if (state.hanging) {
    const unsigned long generation = state.generation;
    const auto letGo = [&] { return state.generation != generation; };
    if (timeout == 0) {
      state.released.wait(lock, letGo);
    } else if (!state.released.wait_for(lock, std::chrono::milliseconds(timeout), letGo)) {
      return fail(error, 3156, "ORA-03156: OCI call timed out");
    }
  }
  return OCI_SUCCESS;
}

int clientMajorVersion() {
  std::lock_guard lock(faults().mutex);
  return faults().majorVersion;
}

int clientMinorVersion() {
  std::lock_guard lock(faults().mutex);
  return faults().minorVersion;
}

}  // namespace standin

extern "C" {

__attribute__((visibility("default"))) unsigned long OCIStandinRoundTrips() { return standin::roundTrips.load(); }

__attribute__((visibility("default"))) void OCIStandinSetRoundTripDelay(unsigned microseconds) {
  std::lock_guard lock(standin::faults().mutex);
  standin::faults().delayMicroseconds = microseconds;
}

__attribute__((visibility("default"))) void OCIStandinLoseConnectionAfter(unsigned long roundTrips) {
  std::lock_guard lock(standin::faults().mutex);
  standin::faults().loseArmed = roundTrips != 0;
  standin::faults().loseAfter = roundTrips;
}

__attribute__((visibility("default"))) void OCIStandinHangAfter(unsigned long roundTrips) {
  std::lock_guard lock(standin::faults().mutex);
  standin::faults().hangArmed = roundTrips != 0;
  standin::faults().hangAfter = roundTrips;
}

// The version OCIClientVersion reports, for the paths that depend on it.
__attribute__((visibility("default"))) void OCIStandinSetClientVersion(int major, int minor) {
  std::lock_guard lock(standin::faults().mutex);
  standin::faults().majorVersion = major;
  standin::faults().minorVersion = minor;
}

__attribute__((visibility("default"))) void OCIStandinResetFaults() {
  standin::Faults& state = standin::faults();
  {
    std::lock_guard lock(state.mutex);
    state.delayMicroseconds = 0;
    state.loseArmed = false;
    state.hangArmed = false;
    state.hanging = false;
    ++state.generation;
    state.majorVersion = standin::kDefaultMajorVersion;
    state.minorVersion = standin::kDefaultMinorVersion;
  }
  state.released.notify_all();
}

__attribute__((visibility("default"))) void OCIClientVersion(sword* major, sword* minor, sword* update, sword* patch,
                                                             sword* port) {
  *major = standin::clientMajorVersion();
  *minor = standin::clientMinorVersion();
  *update = 0;
  *patch = 0;
  *port = 0;
}

}  // extern "C"
