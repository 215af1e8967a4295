#!/usr/bin/env bash
# Creates the demo database when it is missing and opens the pricing screen
# on it through the host program. Arguments go to precificacao-host
# (--modeless, --company N, --default-company N, ...).
#
# The demo speaks Brazilian Portuguese (numbers 1.234,56) whatever the
# machine's locale; PRECIFICACAO_DEMO_LOCALE chooses another one, for example
# en_US.UTF-8 (installed with the locales package).
#
# The development database's user, password and role password are the
# defaults of `suitedb create` (README); a variable already set, or a settings
# file named by PRECIFICACAO_SETTINGS, takes their place.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PRECIFICACAO_BUILD_DIR:-$root/build}"
database="${PRECIFICACAO_DEMO_DATABASE:-$build/demo/suite-demo.db}"
suitedb="$build/tools/suitedb/suitedb"
host="$build/tools/host/precificacao-host"
user="${PRECIFICACAO_DEMO_USER:-DEMO}"
demo_locale="${PRECIFICACAO_DEMO_LOCALE:-pt_BR.UTF-8}"
export LANG="$demo_locale" LC_ALL="$demo_locale"

# Qt wants a private runtime folder and warns at every start without one.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  runtime="${TMPDIR:-/tmp}/precificacao-runtime-$(id -u)"
  mkdir -p -m 700 "$runtime"
  if [ -O "$runtime" ] && [ ! -L "$runtime" ]; then
    chmod 700 "$runtime"
    export XDG_RUNTIME_DIR="$runtime"
  fi
fi

export PRECIFICACAO_DB_PASSWORD="${PRECIFICACAO_DB_PASSWORD:-demo}"
if [ -z "${PRECIFICACAO_SETTINGS:-}" ]; then
  export PRECIFICACAO_ROLE_PASSWORD="${PRECIFICACAO_ROLE_PASSWORD:-DESENVOLVIMENTO2024ZEPRAUSER1}"
fi

if [ ! -f "$database" ]; then
  mkdir -p "$(dirname "$database")"
  echo "Creating the demo database $database"
  # Both passwords reach suitedb through the environment (or the settings
  # file), never its command line.
  "$suitedb" create "$database" --user "$user"
fi

exec "$host" --database "$database" --user "$user" --default-company 1 "$@"
