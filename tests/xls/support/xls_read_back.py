#!/usr/bin/python3
"""Reads an .xls file with xlrd and prints what the C++ tests compare.

Usage: xls_read_back.py FILE

Output, one item per line, texts as hex of their UTF-8 bytes:
  warning HEX            a NOTE/WARNING/ERROR line xlrd logged
  xf INDEX BOLD HEXFMT   every XF: bold font (0/1) and its number format
  sheet INDEX HEXNAME NROWS NCOLS
  level ROW LEVEL        outline level of each row with row information
  width COL WIDTH        column widths (1/256 of a character)
  merge RLO RHI CLO CHI  merged ranges (upper bounds exclusive)
  cell ROW COL TYPE XF VALUE   TYPE is xlrd's ctype; VALUE repr(float) or hex text
Exit status 77 when xlrd is missing (the caller skips).
"""
import io
import re
import sys

try:
    import xlrd
except ImportError:
    sys.exit(77)


def hexed(text):
    return text.encode("utf-8").hex() or "-"


def main(path):
    log = io.StringIO()
    book = xlrd.open_workbook(path, formatting_info=True, verbosity=3, logfile=log)
    out = []
    suspicious = re.compile(r"WARNING|NOTE|ERROR|\*\*\*|!!!|Unexpected|unknown|[Cc]orrupt")
    for line in log.getvalue().splitlines():
        if suspicious.search(line):
            out.append("warning " + hexed(line))
    for index, xf in enumerate(book.xf_list):
        font = book.font_list[xf.font_index]
        fmt = book.format_map.get(xf.format_key)
        out.append("xf %d %d %s" % (index, 1 if font.weight >= 700 else 0, hexed(fmt.format_str if fmt and fmt.format_str else "")))
    for index in range(book.nsheets):
        sheet = book.sheet_by_index(index)
        out.append("sheet %d %s %d %d" % (index, hexed(sheet.name), sheet.nrows, sheet.ncols))
        for row, info in sorted(sheet.rowinfo_map.items()):
            out.append("level %d %d" % (row, info.outline_level))
        for column, info in sorted(sheet.colinfo_map.items()):
            out.append("width %d %d" % (column, info.width))
        for rlo, rhi, clo, chi in sheet.merged_cells:
            out.append("merge %d %d %d %d" % (rlo, rhi, clo, chi))
        for row in range(sheet.nrows):
            for column in range(sheet.row_len(row)):
                cell = sheet.cell(row, column)
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                if cell.ctype == xlrd.XL_CELL_TEXT:
                    value = hexed(cell.value)
                else:
                    value = repr(float(cell.value)) if cell.value != "" else "-"
                out.append("cell %d %d %d %d %s" % (row, column, cell.ctype, cell.xf_index, value))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
