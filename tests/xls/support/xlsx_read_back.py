#!/usr/bin/python3
"""Reads an .xlsx file with openpyxl and prints what the C++ tests compare,
in the lines of xls_read_back.py, so that both formats are checked alike.

Usage: xlsx_read_back.py FILE

Cell types are xlrd's (1 text, 2 number, 3 date, 6 blank); a date comes as
its serial. Each distinct (bold, number format) pair of the cells is one
"xf". Exit status 77 when openpyxl is missing (the caller skips).
"""
import sys
import warnings

try:
    import openpyxl
    from openpyxl.utils import get_column_letter
    from openpyxl.utils.datetime import to_excel
except ImportError:
    sys.exit(77)


def hexed(text):
    return text.encode("utf-8").hex() or "-"


def main(path):
    out = []
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        book = openpyxl.load_workbook(path)
    for warning in caught:
        out.append("warning " + hexed(str(warning.message)))
    xfs = {}
    cells = []
    for index, sheet in enumerate(book.worksheets):
        out.append("sheet %d %s %d %d" % (index, hexed(sheet.title), sheet.max_row, sheet.max_column))
        for row in range(1, sheet.max_row + 1):
            out.append("level %d %d" % (row - 1, sheet.row_dimensions[row].outline_level or 0))
        for column in range(1, sheet.max_column + 1):
            dimension = sheet.column_dimensions.get(get_column_letter(column))
            if dimension is not None and dimension.customWidth:
                out.append("width %d %d" % (column - 1, round(dimension.width * 256)))
        for merged in sheet.merged_cells.ranges:
            out.append("merge %d %d %d %d" % (merged.min_row - 1, merged.max_row, merged.min_col - 1, merged.max_col))
        for (row, column), cell in sorted(sheet._cells.items()):
            key = (1 if cell.font.b else 0, cell.number_format)
            xf = xfs.setdefault(key, len(xfs))
            value = cell.value
            if value is None:
                kind, shown = 6, "-"
            elif isinstance(value, str):
                kind, shown = 1, hexed(value)
            elif cell.is_date:
                kind, shown = 3, repr(float(to_excel(value)))
            else:
                kind, shown = 2, repr(float(value))
            out.append("cell %d %d %d %d %s" % (row - 1, column - 1, kind, xf, shown))
    for (bold, fmt), index in xfs.items():
        out.append("xf %d %d %s" % (index, bold, hexed(fmt)))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
