#!/usr/bin/env bash
# Builds the libFuzzer harnesses (Clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz/ and runs each for a while on
# its seed corpus in fuzz/corpus/<harness>/ (new inputs go to
# build-fuzz/corpus/<harness>/, crashes to build-fuzz/findings/).
#
#   scripts/fuzz.sh                    every harness for 60 seconds
#   scripts/fuzz.sh 600 fuzz-xls       one harness for 10 minutes
#   PRECIFICACAO_FUZZ_RUNS=10000000 scripts/fuzz.sh 0 fuzz-formula
#                                      a fixed number of executions
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
shift || true
harnesses=("$@")
[ ${#harnesses[@]} -eq 0 ] && harnesses=(fuzz-formula fuzz-xls)

"$root/scripts/install-deps.sh"
if ! command -v clang++ >/dev/null || [ -z "$(find /usr/lib/llvm-*/lib/clang -name 'libclang_rt.fuzzer-x86_64.a' 2>/dev/null)" ]; then
  echo "Installing: clang libclang-rt-dev (libFuzzer)"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends clang libclang-rt-dev >/dev/null
fi

build="${PRECIFICACAO_FUZZ_BUILD_DIR:-$root/build-fuzz}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DPRECIFICACAO_FUZZ=ON -DPRECIFICACAO_SANITIZE=address,undefined -DPRECIFICACAO_WERROR=ON \
    -DPRECIFICACAO_BUILD_TESTS=OFF -DPRECIFICACAO_BUILD_BENCHMARKS=OFF >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)" --target "${harnesses[@]}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
status=0
for harness in "${harnesses[@]}"; do
  seeds="$root/fuzz/corpus/$harness"
  found="$build/corpus/$harness"
  findings="$build/findings/$harness"
  rm -rf "$findings"
  mkdir -p "$found" "$findings"
  limits=(-max_total_time="$seconds")
  [ -n "${PRECIFICACAO_FUZZ_RUNS:-}" ] && limits=(-runs="$PRECIFICACAO_FUZZ_RUNS")
  echo "== $harness"
  if ! (cd "$findings" && "$build/fuzz/$harness" "${limits[@]}" -timeout=10 -rss_limit_mb=2048 \
          -print_final_stats=1 "$found" "$seeds" 2>&1 | grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units|stat::peak_rss|==[0-9]+==ERROR|SUMMARY|artifact_prefix|Test unit written)'); then
    :
  fi
  if compgen -G "$findings/crash-*" >/dev/null || compgen -G "$findings/leak-*" >/dev/null ||
     compgen -G "$findings/timeout-*" >/dev/null || compgen -G "$findings/oom-*" >/dev/null; then
    echo "$harness: findings in $findings"
    status=1
  fi
done
exit "$status"
