#!/usr/bin/env bash
# Installs every build and test dependency from Debian packages.
# Idempotent and quiet when everything is already there. With --clang it adds
# Clang and its runtime libraries (sanitizers, libFuzzer) for the instrumented
# build of scripts/sanitize.sh and scripts/fuzz.sh; with --xvfb the virtual
# display (xvfb-run) for the demo on a machine without one.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsqlite3-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n
  locales
  libxlsxwriter-dev libfreexl-dev libminizip-dev
  python3 python3-xlrd python3-openpyxl libreoffice-calc-nogui
)
for option in "$@"; do
  case "$option" in
    --clang) packages+=(clang libclang-rt-dev) ;;
    --xvfb) packages+=(xvfb xauth) ;;
    *) echo "usage: $0 [--clang] [--xvfb]" >&2; exit 2 ;;
  esac
done

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

# The demo runs in Brazilian Portuguese: the pt_BR.UTF-8 locale must exist.
generate_locale() {
  locale -a 2>/dev/null | grep -qix 'pt_BR\.utf-\?8' && return 0
  echo "Generating the pt_BR.UTF-8 locale"
  "${sudo_cmd[@]}" sed -i 's/^# *\(pt_BR\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^pt_BR\.UTF-8 UTF-8' /etc/locale.gen || echo 'pt_BR.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo_cmd[@]}" locale-gen >/dev/null
}

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
generate_locale
