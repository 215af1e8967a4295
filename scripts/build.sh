#!/usr/bin/env bash
# Configures and builds the project into build/ (Ninja, RelWithDebInfo by
# default), with warnings as errors. PRECIFICACAO_BUILD_TYPE picks another
# configuration for a new build folder; extra arguments go to the build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
build="${PRECIFICACAO_BUILD_DIR:-$root/build}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE="${PRECIFICACAO_BUILD_TYPE:-RelWithDebInfo}" -DPRECIFICACAO_WERROR=ON >/dev/null
elif ! grep -q '^PRECIFICACAO_WERROR:BOOL=ON' "$build/CMakeCache.txt"; then
  cmake -S "$root" -B "$build" -DPRECIFICACAO_WERROR=ON >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)" "$@"
