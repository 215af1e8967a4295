#!/usr/bin/env bash
# Builds every configuration a user may choose (GCC and Clang; Debug,
# Release, RelWithDebInfo) with warnings as errors, each into its own folder
# under build-matrix/; the product, tests and benchmarks. Too long for CI on
# two cores (which builds GCC RelWithDebInfo and Release and an instrumented
# Clang build): run it before changing compiler flags or build files.
#
#   scripts/build-matrix.sh                  all six
#   scripts/build-matrix.sh clang:Debug ...  the ones named
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
configurations=("$@")
[ ${#configurations[@]} -eq 0 ] &&
  configurations=(gcc:Debug gcc:Release gcc:RelWithDebInfo clang:Debug clang:Release clang:RelWithDebInfo)
"$root/scripts/install-deps.sh" --clang
status=0
for configuration in "${configurations[@]}"; do
  compiler="${configuration%%:*}"
  type="${configuration#*:}"
  case "$compiler" in
    gcc) cc=gcc cxx=g++ ;;
    clang) cc=clang cxx=clang++ ;;
    *) echo "unknown compiler $compiler (gcc or clang)" >&2; exit 2 ;;
  esac
  build="$root/build-matrix/$compiler-$type"
  start=$SECONDS
  if cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DPRECIFICACAO_WERROR=ON \
       -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" >/dev/null &&
     cmake --build "$build" --parallel "$(nproc)" >"$build.log" 2>&1; then
    echo "$compiler $type: built in $((SECONDS - start)) s"
  else
    echo "$compiler $type: FAILED (see $build.log)"
    status=1
  fi
done
exit "$status"
