#!/usr/bin/env python3
"""Cross-checks the formula case files against an independent spreadsheet.

Runs every case of the English-locale sections of tests/formula/cases/*.txt
through formula-check (--batch) and through gnumeric (ssconvert --recalc)
and/or LibreOffice (soffice --headless), and prints the cases where the
engine disagrees with one of them. It is for a person to rerun after a change
of the engine; the test suite does not depend on it.

    sudo apt-get install --no-install-recommends gnumeric libreoffice-calc-nogui
    tests/formula/cross_check.py --checker build/tools/formula-check/formula-check
    tests/formula/cross_check.py --engines libreoffice   # only one of them

Spreadsheets differ from each other in places (gnumeric and LibreOffice
compute on the binary value where Excel documents the 15-digit one; CEILING
of a negative number; POWER(0,0)); the case files follow the documented
Excel behaviour and say so in a comment next to such cases. A disagreement is
therefore something to read, not necessarily a fault.

Cases left out: parse errors, the pt-BR sections, formulas that refer to
valor or its cell B12, and references.txt (the cross-check puts every
formula of a `given` block on one sheet, in other rows than valor's, where
references and ranges meet other cells).
"""

import argparse
import glob
import json
import math
import os
import re
import subprocess
import sys
import tempfile
from xml.sax.saxutils import escape

# Spreadsheet rows (counted from 1) of the price sheet's names, column B.
PRICE_SHEET = [
    ("percentual_comissao", 2), ("percentual_margem", 3), ("percentual_investimento", 4),
    ("percentual_taxa_contratual", 5), ("percentual_prazo_pagto", 6), ("percentual_imposto", 7),
    ("preco_base", 8), ("frete_kg", 9), ("frete_tonelada", 10), ("quilometragem", 11), ("valor", 12),
    ("permite_desconto", 13), ("venda_liberada", 14), ("sob_consulta", 15),
    ("permite_alterar_preco", 16), ("forma_apuracao", 17),
]
FIRST_CASE_ROW = 20  # zero-based row of the first case formula, column D
CASE_COLUMN = 3


def read_cases(case_dir):
    """Yields (file, line, given, formula, expectation) for the cases that can be cross-checked."""
    for path in sorted(glob.glob(os.path.join(case_dir, "*.txt"))):
        locale, given = "en", {}
        with open(path, encoding="utf-8") as handle:
            for number, raw in enumerate(handle, 1):
                line = raw.strip()
                if not line or line.startswith("#"):
                    continue
                if line.startswith("[locale "):
                    locale = line[len("[locale "):line.index("]")].strip()
                    continue
                if line.startswith("given"):
                    given = dict(item.split("=", 1) for item in line[5:].split())
                    continue
                formula, _, expectation = line.partition(" => ")
                if locale != "en" or expectation.startswith("parse-error"):
                    continue
                if re.search(r"valor|\$?B\$?12\b", formula, re.IGNORECASE) or path.endswith("references.txt"):
                    continue
                yield os.path.basename(path), number, dict(given), formula, expectation


def gnumeric_workbook(given, formulas):
    cells = ['<gnm:Cell Row="0" Col="0" ValueType="60">cross-check</gnm:Cell>']
    for name, row in PRICE_SHEET:
        if name != "valor":
            value = float(given.get(name, 0))
            cells.append(f'<gnm:Cell Row="{row - 1}" Col="1" ValueType="40">{value!r}</gnm:Cell>')
    for index, formula in enumerate(formulas):
        text = formula if formula.startswith("=") else "=" + formula
        cells.append(f'<gnm:Cell Row="{FIRST_CASE_ROW + index}" Col="{CASE_COLUMN}">{escape(text)}</gnm:Cell>')
    names = "".join(
        f"<gnm:Name><gnm:name>{name}</gnm:name><gnm:value>Sheet1!$B${row}</gnm:value>"
        f"<gnm:position>A1</gnm:position></gnm:Name>" for name, row in PRICE_SHEET)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<gnm:Workbook xmlns:gnm="http://www.gnumeric.org/v10.dtd">'
            '<gnm:SheetNameIndex><gnm:SheetName>Sheet1</gnm:SheetName></gnm:SheetNameIndex>'
            f'<gnm:Names>{names}</gnm:Names><gnm:Sheets><gnm:Sheet><gnm:Name>Sheet1</gnm:Name>'
            f'<gnm:MaxCol>{CASE_COLUMN + 1}</gnm:MaxCol><gnm:MaxRow>{FIRST_CASE_ROW + len(formulas) + 1}</gnm:MaxRow>'
            f'<gnm:Cells>{"".join(cells)}</gnm:Cells></gnm:Sheet></gnm:Sheets></gnm:Workbook>\n')


def gnumeric_values(given, formulas, work_dir):
    source = os.path.join(work_dir, "cases.gnumeric")
    target = os.path.join(work_dir, "cases.csv")
    with open(source, "w", encoding="utf-8") as handle:
        handle.write(gnumeric_workbook(given, formulas))
    subprocess.run(["ssconvert", "--recalc", source, target], check=True, capture_output=True)
    import csv
    with open(target, encoding="utf-8", newline="") as handle:
        rows = list(csv.reader(handle))
    values = []
    for index in range(len(formulas)):
        row = rows[FIRST_CASE_ROW + index] if FIRST_CASE_ROW + index < len(rows) else []
        values.append(row[CASE_COLUMN] if CASE_COLUMN < len(row) else "")
    return values


def openformula(formula):
    """Our English formula in OpenFormula syntax: ';' between arguments,
    [.A1] references, TRUE() and FALSE()."""
    text = formula[1:] if formula.startswith("=") else formula
    out, position = [], 0
    token = re.compile(r'"(?:[^"]|"")*"|\$?[A-Za-z]{1,3}\$?[0-9]+(?::\$?[A-Za-z]{1,3}\$?[0-9]+)?(?![A-Za-z0-9_.(])'
                       r'|[A-Za-z_\\][A-Za-z0-9_.\\]*\(?|#[A-Z/0!?]+[!?A]?|.', re.S)
    while position < len(text):
        match = token.match(text, position)
        piece = match.group(0)
        position = match.end()
        if piece.startswith('"'):
            out.append(piece)
        elif re.fullmatch(r"\$?[A-Za-z]{1,3}\$?[0-9]+(:\$?[A-Za-z]{1,3}\$?[0-9]+)?", piece):
            out.append("[" + ":".join("." + part for part in piece.split(":")) + "]")
        elif piece.upper() in ("TRUE", "FALSE"):
            out.append(piece.upper() + "()")
        elif piece == ",":
            out.append(";")
        else:
            out.append(piece)
    return "of:=" + "".join(out)


def libreoffice_document(given, formulas):
    cells = {(0, 0): '<table:table-cell office:value-type="string"><text:p>cross-check</text:p></table:table-cell>'}
    for name, row in PRICE_SHEET:
        if name != "valor":
            value = float(given.get(name, 0))
            cells[(row - 1, 1)] = (f'<table:table-cell office:value-type="float" office:value="{value!r}">'
                                   '</table:table-cell>')
    for index, formula in enumerate(formulas):
        cells[(FIRST_CASE_ROW + index, CASE_COLUMN)] = (
            f'<table:table-cell table:formula="{escape(openformula(formula), {chr(34): "&quot;"})}"/>')
    rows = []
    for row in range(FIRST_CASE_ROW + len(formulas)):
        row_cells = [cells.get((row, column), "<table:table-cell/>") for column in range(CASE_COLUMN + 1)]
        rows.append("<table:table-row>" + "".join(row_cells) + "</table:table-row>")
    names = "".join(
        f'<table:named-range table:name="{name}" table:base-cell-address="$Sheet1.$A$1" '
        f'table:cell-range-address="$Sheet1.$B${row}"/>' for name, row in PRICE_SHEET)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
            'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
            'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
            'xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2" '
            'office:mimetype="application/vnd.oasis.opendocument.spreadsheet">'
            '<office:body><office:spreadsheet>'
            '<table:calculation-settings table:case-sensitive="false"/>'
            '<table:table table:name="Sheet1">'
            + "".join(rows) + '</table:table><table:named-expressions>' + names +
            '</table:named-expressions></office:spreadsheet></office:body></office:document>\n')


def libreoffice_values(given, formulas, work_dir):
    source = os.path.join(work_dir, "cases.fods")
    target = os.path.join(work_dir, "cases.csv")
    with open(source, "w", encoding="utf-8") as handle:
        handle.write(libreoffice_document(given, formulas))
    # UTF-8, cell contents as stored (not as shown), so that numbers keep their digits.
    csv_filter = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false"
    subprocess.run(["soffice", "--headless", f"-env:UserInstallation=file://{work_dir}/profile",
                    "--convert-to", csv_filter, "--outdir", work_dir, source], check=True, capture_output=True)
    import csv
    with open(target, encoding="utf-8", newline="") as handle:
        rows = list(csv.reader(handle))
    values = []
    for index in range(len(formulas)):
        row = rows[FIRST_CASE_ROW + index] if FIRST_CASE_ROW + index < len(rows) else []
        values.append(row[CASE_COLUMN] if CASE_COLUMN < len(row) else "")
    return values


def engine_values(checker, given, formulas):
    lines = "".join(json.dumps({"formula": f, "names": {k: float(v) for k, v in given.items()}, "locale": "en"})
                    + "\n" for f in formulas)
    done = subprocess.run([checker, "--batch"], input=lines, capture_output=True, text=True, encoding="utf-8")
    return [json.loads(line) for line in done.stdout.splitlines()]


def shown(result):
    """The engine's result as the spreadsheet's CSV shows it."""
    kind, value = result["kind"], result["value"]
    if kind == "number":
        return value
    if kind == "logical":
        return "TRUE" if value else "FALSE"
    return value


def agree(ours, theirs):
    # LibreOffice shows errors of its own (Err:502 ...) where others show #NUM! or #VALUE!.
    if theirs.startswith("Err:") and isinstance(ours, str) and ours.startswith("#"):
        return True
    if isinstance(ours, float) or isinstance(ours, int):
        try:
            other = float(theirs)
        except ValueError:
            return False
        if ours == other:
            return True
        return math.isclose(ours, other, rel_tol=5e-15, abs_tol=1e-300)
    return str(ours) == theirs


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--checker", default=os.path.join(here, "..", "..", "build", "tools", "formula-check",
                                                          "formula-check"))
    parser.add_argument("--cases", default=os.path.join(here, "cases"))
    parser.add_argument("--engines", default="gnumeric,libreoffice",
                        help="comma-separated: gnumeric, libreoffice (default both; missing ones are skipped)")
    arguments = parser.parse_args()
    if not os.access(arguments.checker, os.X_OK):
        sys.exit(f"formula-check not found at {arguments.checker}: build it or give --checker")
    programs = {"gnumeric": ("ssconvert", gnumeric_values), "libreoffice": ("soffice", libreoffice_values)}
    engines = {}
    for name in arguments.engines.split(","):
        program, reader = programs[name.strip()]
        if subprocess.run(["which", program], capture_output=True).returncode == 0:
            engines[name.strip()] = reader
        else:
            print(f"{program} not found: {name} skipped")
    if not engines:
        sys.exit("no spreadsheet to compare with: apt-get install --no-install-recommends gnumeric")

    blocks = {}
    for case in read_cases(arguments.cases):
        key = tuple(sorted(case[2].items()))
        blocks.setdefault(key, []).append(case)

    checked = disagreements = 0
    with tempfile.TemporaryDirectory() as work_dir:
        for key, cases in blocks.items():
            given = dict(key)
            formulas = [case[3] for case in cases]
            ours = engine_values(arguments.checker, given, formulas)
            theirs = {name: reader(given, formulas, work_dir) for name, reader in engines.items()}
            for index, case in enumerate(cases):
                checked += 1
                value = shown(ours[index])
                others = {name: values[index] for name, values in theirs.items()}
                if all(agree(value, other) for other in others.values()):
                    continue
                disagreements += 1
                print(f"{case[0]}:{case[1]}: {case[3]}\n    engine: {value!r}   " +
                      "   ".join(f"{name}: {other!r}" for name, other in others.items()))
    print(f"{checked} cases cross-checked with {', '.join(engines)}; {disagreements} disagree")


if __name__ == "__main__":
    main()
