// The demo generator's source of randomness: a small, fully specified
// generator (SplitMix64) so that one seed gives the same database on every
// platform and standard library (std:: distributions do not promise that).
#pragma once

#include <cstdint>
#include <iterator>

namespace suitedb {

class DemoRandom {
 public:
  explicit DemoRandom(std::uint64_t seed) : m_state(seed) {}

  std::uint64_t next() {
    std::uint64_t value = (m_state += 0x9e3779b97f4a7c15ULL);
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
  }
  // Uniform in [low, high], both included.
  int between(int low, int high) {
    return low + static_cast<int>(next() % static_cast<std::uint64_t>(high - low + 1));
  }
  // Uniform in [0, 1).
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  // Uniform in [low, high) rounded to the given number of decimals.
  double amount(double low, double high, int decimals);
  // True with the given probability.
  bool chance(double probability) { return unit() < probability; }
  template <typename Container>
  const auto& pick(const Container& items) {
    return items[next() % std::size(items)];
  }
  // An independent stream for one part of the data, so that adding rows to
  // one part does not shift the values of another.
  DemoRandom fork(std::uint64_t salt) { return DemoRandom(next() ^ (salt * 0x2545f4914f6cdd1dULL)); }

 private:
  std::uint64_t m_state;
};

}  // namespace suitedb
