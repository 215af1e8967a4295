// The development database's password check against the password's length:
// the logon must cost the same few milliseconds for any password a database
// accepts, growing only linearly beyond (the module refuses passwords over
// 1,024 bytes before this runs; the tools' own logon may not).
#include <benchmark/benchmark.h>

#include <string>

#include "suitedb/password_hash.h"

namespace {

void verifyPasswordOfLength(benchmark::State& state) {
  const std::string password(static_cast<std::size_t>(state.range(0)), 'p');
  const std::string stored = suitedb::hashPassword("demo");
  for (auto _ : state) benchmark::DoNotOptimize(suitedb::verifyPassword(password, stored));
}

}  // namespace

BENCHMARK(verifyPasswordOfLength)
    ->RangeMultiplier(32)
    ->Range(8, 1 << 20)
    ->Unit(benchmark::kMillisecond);
