#!/usr/bin/python3
"""Writing the same 65,536 x 16 mixed cells with bench-xls and python3-xlwt.

Usage: compare_with_xlwt.py [BENCH_XLS] [--repetitions N]

BENCH_XLS defaults to build/bench/xls/bench-xls under the repository. The
cells come from the same generators on both sides (bench/xls/sample_cells.h):
integers, fractions with "#,##0.000;-#,##0.000", repeated texts and date-times
with "dd/mm/yyyy hh:mm", in turn by column. Both sides build the workbook and
write the file; the best of N runs is compared, wall clock and CPU time.
Needs python3-xlwt (apt-get install python3-xlwt); not part of the tests.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

ROWS = 65536
COLUMNS = 16


def write_with_xlwt(path):
    import xlwt

    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Planilha")
    plain = xlwt.easyxf("")
    amount = xlwt.easyxf(num_format_str="#,##0.000;-#,##0.000")
    date = xlwt.easyxf(num_format_str="dd/mm/yyyy hh:mm")
    for row in range(ROWS):
        cells = sheet.row(row)
        for column in range(COLUMNS):
            kind = column % 4
            if kind == 0:
                cells.write(column, float(row * column), plain)
            elif kind == 1:
                cells.write(column, row / 7.0 + column, amount)
            elif kind == 2:
                cells.write(column, "Produto %d %d" % (row % 5000, column), plain)
            else:
                cells.write(column, 45000.0 + row % 365 + 0.5, date)
        if row % 1000 == 999:
            sheet.flush_row_data()
    book.save(path)


def time_xlwt(repetitions):
    best_wall, best_cpu = None, None
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "xlwt.xls")
        for _ in range(repetitions):
            wall, cpu = time.perf_counter(), time.process_time()
            write_with_xlwt(path)
            wall, cpu = time.perf_counter() - wall, time.process_time() - cpu
            best_wall = wall if best_wall is None else min(best_wall, wall)
            best_cpu = cpu if best_cpu is None else min(best_cpu, cpu)
        size = os.path.getsize(path)
    return best_wall, best_cpu, size


def time_ours(bench, repetitions):
    output = subprocess.run(
        [bench, "--benchmark_filter=mixedGrid/%d/%d/" % (ROWS, COLUMNS),
         "--benchmark_repetitions=%d" % repetitions, "--benchmark_format=json"],
        check=True, capture_output=True, text=True).stdout
    runs = [run for run in json.loads(output)["benchmarks"] if run.get("run_type") == "iteration"]
    scale = {"ms": 1e-3, "us": 1e-6, "ns": 1e-9, "s": 1.0}[runs[0]["time_unit"]]
    wall = min(run["real_time"] for run in runs) * scale
    cpu = min(run["cpu_time"] for run in runs) * scale
    return wall, cpu, int(runs[0]["bytes"])


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_bench = os.path.join(here, "..", "..", "build", "bench", "xls", "bench-xls")
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("bench", nargs="?", default=default_bench)
    parser.add_argument("--repetitions", type=int, default=3)
    arguments = parser.parse_args()
    try:
        import xlwt  # noqa: F401
    except ImportError:
        sys.exit("python3-xlwt is not installed")

    our_wall, our_cpu, our_size = time_ours(arguments.bench, arguments.repetitions)
    xlwt_wall, xlwt_cpu, xlwt_size = time_xlwt(arguments.repetitions)
    print("%d x %d mixed cells, best of %d" % (ROWS, COLUMNS, arguments.repetitions))
    print("  bench-xls  wall %7.3f s  cpu %7.3f s  file %9d bytes" % (our_wall, our_cpu, our_size))
    print("  xlwt       wall %7.3f s  cpu %7.3f s  file %9d bytes" % (xlwt_wall, xlwt_cpu, xlwt_size))
    print("  ratio      wall %6.1fx   cpu %6.1fx   (goal: at least 10x)" % (xlwt_wall / our_wall, xlwt_cpu / our_cpu))


if __name__ == "__main__":
    main()
