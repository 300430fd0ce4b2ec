#!/usr/bin/env bash
# The area fill (`vokta-cli fill --areas`) beside the triangle fill, whole processes, all in one run:
# - a triangulated surface of 1,000,000 lines: wall time, processor time and peak memory of both, and their
#   ratios (goals: within 2x the time and 1.5x the peak of `fill`);
# - growth: random short segments in one square, their number doubled at each step so that the crossings
#   grow fourfold: the time ratio of each step (goal: at most 5x);
# - the outside check, when python3-shapely is installed: bench/compare_shapely.py on a surface of 300,000
#   lines and on 100,000 random short segments (times beside GEOS's node + polygonize, faces compared).
# Usage: bench/bench_cli_areas.sh [VOKTA_CLI [AREA_REPORT]]
#        (default: build/bench/cli/vokta-cli and the vokta-area-report beside its examples)
set -euo pipefail

cli=$(realpath "${1:-build/bench/cli/vokta-cli}")
report=$(realpath "${2:-$(dirname "$cli")/../examples/vokta-area-report}")
here=$(dirname "${BASH_SOURCE[0]}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$here/surface-files.sh"

# `count` segments of length 2 to 20 at random places and angles in a square of 2,000 units (scales 1).
random_segments() {
  awk -v n="$1" 'BEGIN {
    srand(7)
    printf "hs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\r\nlg0\r\nly0\r\nlc1\r\n"
    for (i = 0; i < n; i++) {
      x = rand() * 2000; y = rand() * 2000; a = rand() * 6.283185307179586; l = 2 + rand() * 18
      printf "%.6f %.6f %.6f %.6f\r\n", x, y, x + l * cos(a), y + l * sin(a)
    }
  }' >"$2"
}

row() {
  awk -v n="$1" -v w="$2" -v c="$3" -v m="$4" 'BEGIN { printf "%-28s %9.3f %9.2f %12.1f\n", n, w, c, m / 1024 }'
}

echo "== a triangulated surface of 1,000,000 lines"
make_surface 1000000 "$work/surface.txt"
cat "$work/surface.txt" >/dev/null
read -r fill_time fill_cpu fill_rss < <(measure "$cli" fill --output "$work/answer.txt" "$work/surface.txt")
read -r area_time area_cpu area_rss < <(measure "$cli" fill --areas --output "$work/answer.txt" "$work/surface.txt")
printf "%-28s %9s %9s %12s\n" program "wall (s)" "cpu (s)" "peak (MiB)"
row "vokta-cli fill" "$fill_time" "$fill_cpu" "$fill_rss"
row "vokta-cli fill --areas" "$area_time" "$area_cpu" "$area_rss"
awk -v a="$area_time" -v f="$fill_time" -v am="$area_rss" -v fm="$fill_rss" 'BEGIN {
  printf "time --areas / fill: %.2fx (goal 2x)   peak --areas / fill: %.2fx (goal 1.5x)\n", a / f, am / fm }'

echo "== growth on random short segments (each step: twice the segments, four times the crossings)"
previous=""
for count in 25000 50000 100000 200000; do
  random_segments "$count" "$work/random.txt"
  read -r t c m < <(measure "$cli" fill --areas --output "$work/answer.txt" "$work/random.txt")
  summary=$("$cli" fill --areas --output "$work/answer.txt" "$work/random.txt" || true)
  if [[ -n $previous ]]; then
    ratio=$(awk -v t="$t" -v p="$previous" 'BEGIN { printf "%.2fx", t / p }')
  else
    ratio="-"
  fi
  printf "%8d segments  %8.3f s  %8.1f MiB  step %s  (%s)\n" "$count" "$t" "$(awk -v m="$m" 'BEGIN { print m / 1024 }')" "$ratio" "$summary"
  previous=$t
done

# Debian's python3-shapely belongs to the system's interpreter, which another python3 on the path may hide.
python=""
for candidate in python3 /usr/bin/python3; do
  if "$candidate" -c "import shapely" 2>/dev/null; then python=$candidate; break; fi
done
if [[ -n $python ]]; then
  echo "== beside GEOS (shapely)"
  make_surface 300000 "$work/surface300k.txt"
  random_segments 100000 "$work/random100k.txt"
  "$python" "$here/compare_shapely.py" "$cli" "$report" "$work/surface300k.txt" "$work/random100k.txt"
else
  echo "(python3-shapely not installed: no comparison with GEOS)"
fi
