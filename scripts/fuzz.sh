#!/usr/bin/env bash
# Builds the libFuzzer harnesses in the instrumented build
# (scripts/sanitize-build.sh: Clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, build-sanitize/) and runs each for a while on
# its seed corpus in fuzz/corpus/<harness>/ (new inputs go to
# build-sanitize/corpus/<harness>/, crashes to build-sanitize/findings/).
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
[ ${#harnesses[@]} -eq 0 ] && harnesses=(fuzz-formula fuzz-xls fuzz-dialect fuzz-session-text fuzz-num-edit fuzz-sheet-read)

"$root/scripts/sanitize-build.sh" --target "${harnesses[@]}"
build="${PRECIFICACAO_SANITIZE_BUILD_DIR:-$root/build-sanitize}"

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
  # Inputs no longer than the thing they stand for needs: a numeric field's
  # typed keys, a workbook of a hundred-odd cell operations (long texts are
  # made by the harness), a settings file; the longest cost most per run
  # and find nothing the shorter do not; a price sheet of a few dozen rows.
  case "$harness" in
    fuzz-num-edit) limits+=(-max_len=256) ;;
    fuzz-xls) limits+=(-max_len=512) ;;
    fuzz-session-text) limits+=(-max_len=1024) ;;
    fuzz-sheet-read) limits+=(-max_len=8192) ;;
  esac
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
