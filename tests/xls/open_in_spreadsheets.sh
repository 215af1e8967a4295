#!/usr/bin/env bash
# Opens a sample .xls written by our writer in gnumeric (ssconvert) and
# LibreOffice (headless), for a person to rerun after changing the writer;
# ctest does not run it. Each program converts every sheet to CSV; any
# message on stderr, a missing sheet or a missing value is reported.
#
# Usage: tests/xls/open_in_spreadsheets.sh [BUILD_DIR]   (default: build)
# Needs: gnumeric (ssconvert) and/or libreoffice-calc (soffice).
set -uo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" --target xls-write-sample >/dev/null || exit 1
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
sample="$work/amostra.xls"
"$build/tests/xls/xls-write-sample" "$sample" || exit 1
echo "sample: $(stat -c %s "$sample") bytes"

failures=0
check_csv() {  # program, first sheet csv, second sheet csv
  local program="$1" first="$2" second="$3"
  for expected in "Produto" "Descrição" "Ação de graças – maçã 0" "日本語のテキスト 1" "Emoji 😀 fora do BMP 2" \
                  "Família : FAMÍLIA 0" "100007"; do
    grep -qF -- "$expected" "$first" || { echo "$program: '$expected' missing from the first sheet"; failures=$((failures + 1)); }
  done
  grep -q "Texto longo x\{10000\} fim" "$first" || { echo "$program: the long text is not whole"; failures=$((failures + 1)); }
  [ -s "$second" ] || { echo "$program: no second sheet"; failures=$((failures + 1)); return; }
  grep -qF "165539" "$second" || { echo "$program: the last row is not on the second sheet"; failures=$((failures + 1)); }
  echo "$program: first sheet $(wc -l < "$first") lines, second sheet $(wc -l < "$second") lines"
}

if command -v ssconvert >/dev/null; then
  ssconvert -S "$sample" "$work/gnumeric_%n.csv" 2> "$work/gnumeric.err"
  if [ -s "$work/gnumeric.err" ]; then
    echo "ssconvert wrote to stderr:"; cat "$work/gnumeric.err"; failures=$((failures + 1))
  fi
  check_csv gnumeric "$work/gnumeric_0.csv" "$work/gnumeric_1.csv"
else
  echo "ssconvert not found (apt-get install gnumeric): skipped"
fi

if command -v soffice >/dev/null; then
  # Filter options: comma, double quote, UTF-8, ..., -1 = every sheet to its own file.
  soffice --headless "-env:UserInstallation=file://$work/profile" \
    --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1' \
    --outdir "$work/libreoffice" "$sample" > "$work/libreoffice.log" 2>&1
  # javaldx complains when no Java is installed; that says nothing about the file.
  grep -iE "error|warn" "$work/libreoffice.log" | grep -v javaldx && failures=$((failures + 1))
  check_csv libreoffice "$work/libreoffice/amostra-Amostra.csv" "$work/libreoffice/amostra-Amostra (2).csv"
else
  echo "soffice not found (apt-get install libreoffice-calc): skipped"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures problem(s)"
  exit 1
fi
echo "no problems"
