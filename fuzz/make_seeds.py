#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz harnesses: the formulas of the formula
case files, writer operations, the dialect tests' statements, the session
tests' connection texts and settings files, key sequences of the numeric
field, and small price sheets of each format. Run again after adding cases; the harnesses' own finds stay in
build-sanitize/corpus/."""
import hashlib
import pathlib
import re
import struct

root = pathlib.Path(__file__).resolve().parent
project = root.parent


def write(harness, seeds):
    folder = root / "corpus" / harness
    folder.mkdir(parents=True, exist_ok=True)
    for old in folder.iterdir():
        old.unlink()
    for seed in seeds:
        (folder / hashlib.sha1(seed).hexdigest()).write_bytes(seed)


def formula_seeds():
    seeds = []
    for case_file in sorted((project / "tests/formula/cases").glob("*.txt")):
        locale = b"\x01"  # en
        for line in case_file.read_bytes().splitlines():
            if line.startswith(b"[locale"):
                locale = b"\x00" if b"pt-BR" in line else b"\x01"
            elif b" => " in line and not line.startswith(b"#"):
                seeds.append(locale + line.split(b" => ")[0])
    return seeds


def xls_seeds():
    def number(value):
        return struct.pack(">d", value)

    def text(value):
        return bytes([len(value)]) + value

    return [
        b"\x05\x00" + text(b"Planilha") + b"\x08\x00" + b"\x02\x00" + text(b"C\xc3\xb3digo")
        + b"\x00\x00" + b"\x01\x00" + number(12.5) + b"\x03\x01" + number(45366.4375),
        b"\x09\x01" + text(b"#,##0.000") + b"\x00\x01" + b"\x01\x01" + number(-0.0) + b"\x04\x02"
        + b"\x07\x00\x03" + b"\x06\x00" + number(12.0),
        b"\x00\x00" + b"\x02\x00\xff" + b"\x00\x07" + b"\x01\x05" + number(float("nan")),
    ]


def cpp_strings(path):
    """The string literals of a C++ file, adjacent ones joined, escapes read."""
    source = path.read_text(encoding="utf-8")
    literals = []
    pattern = re.compile(r'"((?:[^"\\\n]|\\.)*)"((?:\s*"(?:[^"\\\n]|\\.)*")*)')
    for match in pattern.finditer(source):
        pieces = [match.group(1)] + re.findall(r'"((?:[^"\\\n]|\\.)*)"', match.group(2))
        text = "".join(pieces)
        try:
            text = text.encode("utf-8").decode("unicode_escape").encode("latin-1").decode("utf-8")
        except (UnicodeDecodeError, UnicodeEncodeError):
            continue
        literals.append(text.encode("utf-8"))
    return literals


def dialect_seeds():
    starts = (b"SELECT", b"BEGIN", b"INSERT", b"UPDATE", b"DELETE", b"WITH", b"DECLARE", b"SET ROLE", b"COMMIT")
    seeds = set()
    for test_file in sorted((project / "tests/oracompat").glob("*_test.cpp")):
        for literal in cpp_strings(test_file):
            if literal.lstrip().upper().startswith(starts) and len(literal) < 4000:
                seeds.add(literal)
    seeds.add(b"SELECT :a + :b X, NVL(:c, 'vazio') Y FROM DUAL\0=1.5\0=2\0")
    seeds.add(b"SELECT descricao FROM zepra_mat.produto WHERE descricao LIKE :p\0%A_%")
    return sorted(seeds)


def session_text_seeds():
    seeds = set()
    for literal in cpp_strings(project / "tests/session/connection_text_test.cpp"):
        if b"=" in literal:
            seeds.add(b"\x00" + literal)
    for literal in cpp_strings(project / "tests/session/installation_settings_test.cpp"):
        if b"PRECIFICACAO_" in literal and b"=" in literal:
            seeds.add(b"\x01" + literal)
    seeds.add(b"\x00SERVER NAME=demo.db\r\nUSER NAME=DEMO\r\nPASSWORD=demo\r\nDEFAULT COMPANY=1")
    seeds.add(b"\x00SERVER NAME=C:\\dados\\s\xe3o.db\nUSER NAME=JO\xc3O")
    seeds.add(b"\x01# comment\n\nPRECIFICACAO_ROLE_PASSWORD=ABC123\r\nPRECIFICACAO_DRIVER=oracle\n")
    return sorted(seeds)


def num_edit_seeds():
    # setup, decimals, [min, max,] width; then action/argument pairs (keys: see keyFor).
    return [
        b"\x02\x02\x20" + b"\x00\x01\x00\x02\x00\x04\x00\x01\x00\x05\x00\x00",
        b"\x03\x03\x10" + b"\x00\x03\x00\x06\x00\x02\x00\x07\x04\x01\x02\x00\x07",
        b"\x06\x02\x05\x05\x08" + b"\x00\x06\x00\x03\x00\x03\x05\x00\x06\x00\x00\x0a\x00\x09",
        b"\x00\x00\x04" + b"\x07\x0a\x01\x03\x00\x01\x02\x03\x04\x05\x06\x08",
    ]


def sheet_read_seeds():
    """A mode byte (0 package, 1 CSV, 2 .xls, 3 sheet XML) and a small file
    of each kind; the .xls is one our writer wrote (seeds/precos.xls)."""
    import io
    import zipfile

    sheet = (b'<worksheet><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>'
             b'<row r="2"><c r="A2"><v>123</v></c><c r="B2"><v>12.5</v></c></row>'
             b'<row r="3"><c r="A3" t="inlineStr"><is><t>0124</t></is></c><c r="B3" t="str"><v>7,25</v></c></row>'
             b'</sheetData></worksheet>')
    package = io.BytesIO()
    with zipfile.ZipFile(package, "w", zipfile.ZIP_DEFLATED) as archive:
        archive.writestr("xl/workbook.xml", b'<workbook xmlns:r="r"><sheets><sheet name="P" sheetId="1" r:id="rId1"/>'
                                            b'</sheets></workbook>')
        archive.writestr("xl/_rels/workbook.xml.rels", b'<Relationships><Relationship Id="rId1" '
                                                       b'Target="worksheets/sheet1.xml"/></Relationships>')
        archive.writestr("xl/sharedStrings.xml", b"<sst><si><t>C\xc3\xb3digo</t></si><si><r><t>Ajus</t></r>"
                                                 b"<r><t>tado</t></r></si></sst>")
        archive.writestr("xl/worksheets/sheet1.xml", sheet)
    csv = ["\ufeffCódigo;Descrição;Ajustado\r\n123;\"a;b\";12,5\r\n0124;x;1.234,56\r\n",
           "SEQUENCIAL_ITEM_PRECO,AJUSTADO\n9993,99.9\n9993,1\n"]
    return ([b"\x00" + package.getvalue()] + [b"\x01" + text.encode("utf-8") for text in csv] +
            [b"\x02" + (root / "seeds" / "precos.xls").read_bytes(), b"\x03" + sheet])


write("fuzz-formula", formula_seeds())
write("fuzz-xls", xls_seeds())
write("fuzz-dialect", dialect_seeds())
write("fuzz-session-text", session_text_seeds())
write("fuzz-num-edit", num_edit_seeds())
write("fuzz-sheet-read", sheet_read_seeds())
