#!/usr/bin/env bash
# Runs the whole test suite from the instrumented build (scripts/sanitize-build.sh:
# Clang, AddressSanitizer and UndefinedBehaviorSanitizer). Any finding fails
# the run. Arguments go to ctest (for example -R oracompat_).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/sanitize-build.sh"
build="${PRECIFICACAO_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitize-suppressions.txt:print_suppressions=0"
cd "$build"
# The host program unloads the module, and with it Qt and its libraries,
# before the process ends. One of them, libgomp (through libb2, Qt Core's
# hash library), allocates 8 bytes in its constructor and keeps them in its
# own globals: once it is unloaded the leak check no longer sees that
# reference and reports a leak with no symbols. Keeping libgomp loaded for the
# whole run keeps the reference visible, so every test runs with every check.
gomp="$(ldd "$build/src/module/libprecificacao.so" 2>/dev/null | awk '/libgomp/ {print $3; exit}')"
if [ -n "$gomp" ]; then
  export LD_PRELOAD="$gomp${LD_PRELOAD:+:$LD_PRELOAD}"
fi
ctest --output-on-failure --parallel "$(nproc)" --timeout 900 "$@"
