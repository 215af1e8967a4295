#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz harnesses: the formulas of the formula
case files, and writer operations. Run again after adding cases; the
harnesses' own finds stay in build-fuzz/corpus/."""
import hashlib
import pathlib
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


write("fuzz-formula", formula_seeds())
write("fuzz-xls", xls_seeds())
