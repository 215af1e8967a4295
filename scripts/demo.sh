#!/usr/bin/env bash
# Builds the module, creates the demo database when it is missing and opens
# the pricing screen through the host program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

# The screen needs a display: say so before a build of minutes, not after.
# A display is there when QT_QPA_PLATFORM names a platform, a Wayland
# display is set, or DISPLAY names a remote display or a local one whose X
# socket exists (as the host program itself checks).
display_missing() {
  [ -n "${QT_QPA_PLATFORM:-}" ] && return 1
  [ -n "${WAYLAND_DISPLAY:-}" ] && return 1
  [ -z "${DISPLAY:-}" ] && return 0
  local host="${DISPLAY%:*}" number="${DISPLAY##*:}"
  [ -n "$host" ] && [ "$host" != unix ] && return 1
  number="${number%%.*}"
  [[ "$number" =~ ^[0-9]+$ ]] || return 1
  [ ! -e "/tmp/.X11-unix/X$number" ]
}
if display_missing; then
  if [ -z "${DISPLAY:-}" ]; then
    echo "Nenhum display gráfico disponível (DISPLAY não definido)." >&2
  else
    echo "O display $DISPLAY não está acessível (servidor X não encontrado)." >&2
  fi
  cat >&2 <<'HOW'
To run the demo on a virtual display instead:
  scripts/install-deps.sh --xvfb      # installs xvfb (xvfb-run) once
  xvfb-run -a scripts/demo.sh
HOW
  exit 1
fi

"$root/scripts/build.sh"
build="${PRECIFICACAO_BUILD_DIR:-$root/build}"
if [ ! -x "$build/tools/host/precificacao-host" ] || [ ! -x "$build/tools/suitedb/suitedb" ]; then
  echo "The host program and the development database tool are not built yet:"
  echo "the build above finished, but there is no pricing screen to open so far."
  exit 0
fi
exec "$root/scripts/run-host.sh" "$@"
