#!/usr/bin/env bash
# Builds the module, creates the demo database when it is missing and opens
# the pricing screen through the host program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh"
build="${PRECIFICACAO_BUILD_DIR:-$root/build}"
if [ ! -x "$build/tools/host/precificacao-host" ] || [ ! -x "$build/tools/suitedb/suitedb" ]; then
  echo "The host program and the development database tool are not built yet:"
  echo "the build above finished, but there is no pricing screen to open so far."
  exit 0
fi
exec "$root/scripts/run-host.sh" "$@"
