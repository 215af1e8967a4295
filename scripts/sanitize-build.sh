#!/usr/bin/env bash
# The one instrumented build: Clang with AddressSanitizer and
# UndefinedBehaviorSanitizer for the libraries, the tests and the libFuzzer
# harnesses (no benchmarks), into build-sanitize/. scripts/sanitize.sh runs
# the tests from it, scripts/fuzz.sh the harnesses. Arguments go to the build
# (for example --target fuzz-xls).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" --clang
build="${PRECIFICACAO_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DPRECIFICACAO_SANITIZE=address,undefined -DPRECIFICACAO_FUZZ=ON -DPRECIFICACAO_WERROR=ON \
    -DPRECIFICACAO_BUILD_BENCHMARKS=OFF >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)" "$@"
