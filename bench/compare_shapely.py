#!/usr/bin/env python3
"""The area fill beside GEOS (through shapely): node + polygonize on the same lines, timed in this run, and
the faces compared one by one as an independent check.

    bench/compare_shapely.py VOKTA_CLI AREA_REPORT FILE...

For each transfer file (scales 1, its lines as four numbers each): the wall time of `vokta-cli fill --areas`
(the whole process: reading, the area fill, the answer), of vokta-area-report, and of shapely's
unary_union + polygonize on the lines already in memory; then whether both find the same number of faces
with the same areas, each to 1e-5 of itself (the report prints six digits) or to 1e-9 square units: slivers
between nearly parallel lines move by that much with the rounding of their crossing points, which the two
compute differently. Exit status 1 when they differ.
"""
import subprocess
import sys
import tempfile
import time

from shapely.geometry import MultiLineString
from shapely.ops import polygonize, unary_union


def read_lines(path):
    lines = []
    with open(path, encoding="ascii", errors="replace") as f:
        for row in f:
            parts = row.split()
            if len(parts) != 4:
                continue
            try:
                x1, y1, x2, y2 = map(float, parts)
            except ValueError:
                continue
            if (x1, y1) != (x2, y2):
                lines.append(((x1, y1), (x2, y2)))
    return lines


def timed(run):
    start = time.perf_counter()
    result = run()
    return result, time.perf_counter() - start


def our_areas(report, path):
    out = subprocess.run([report, path], capture_output=True, text=True).stdout
    return sorted(float(row.split()[1]) for row in out.splitlines() if row.startswith("area "))


def compare(cli, report, path):
    lines = read_lines(path)
    with tempfile.NamedTemporaryFile(suffix=".txt") as answer:
        _, ours = timed(lambda: subprocess.run([cli, "fill", "--areas", "-o", answer.name, path],
                                               capture_output=True, check=True))
    areas, report_time = timed(lambda: our_areas(report, path))
    faces, geos = timed(lambda: list(polygonize(unary_union(MultiLineString(lines)))))
    theirs = sorted(p.area for p in faces)
    slivers = sum(1 for a, b in zip(areas, theirs) if abs(a - b) > 1e-5 * max(abs(a), abs(b)))
    same = len(areas) == len(theirs) and all(abs(a - b) <= 1e-5 * max(abs(a), abs(b)) + 1e-9
                                             for a, b in zip(areas, theirs))
    print(f"== {path}: {len(lines)} lines")
    print(f"vokta-cli fill --areas   {ours:8.3f} s  (whole process)   {len(areas)} areas")
    print(f"vokta-area-report        {report_time:8.3f} s  (whole process)")
    print(f"shapely node+polygonize  {geos:8.3f} s  (lines in memory)  {len(theirs)} faces")
    print(f"GEOS / vokta-cli         {geos / ours:8.1f}x")
    print(("faces agree" if same else "FACES DIFFER") + f" ({slivers} slivers agree only to 1e-9 square units)")
    return same


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    cli, report = sys.argv[1], sys.argv[2]
    return 0 if all([compare(cli, report, path) for path in sys.argv[3:]]) else 1


if __name__ == "__main__":
    sys.exit(main())
