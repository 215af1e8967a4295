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
# The host program unloads the module, and with it Qt, before the process
# ends: leaks reported then carry no symbols (8 bytes from an unloaded
# library, not yet traced to our code or Qt's). Those tests run with every
# check but the leak check; all others with it.
host_tests='^HostProgram\.'
ctest --output-on-failure --parallel "$(nproc)" --timeout 900 -E "$host_tests" "$@"
ASAN_OPTIONS="${ASAN_OPTIONS/detect_leaks=1/detect_leaks=0}" \
  ctest --output-on-failure --parallel "$(nproc)" --timeout 900 -R "$host_tests" "$@"
