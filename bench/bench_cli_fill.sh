#!/usr/bin/env bash
# Whole-process cost of `vokta-cli fill` on triangulated surfaces of 30,000, 300,000 and 1,000,000 line
# entities, on the 300,000-line surface with every line drawn twice (once reversed) and on the Delaunay
# triangulation of random points with as many lines as the largest (written by make_tin, built beside the
# command; skipped when it is not there), each as a ratio to reading the same bytes with `wc -l` and with
# `cat > /dev/null` in the same run, with the peak memory of each (GNU time). Every program runs three times after a warm-up read; the best run counts. The wall times
# include starting a process, which is part of what the host waits for; the processor times (resolution
# 0.01 s) are shown beside them. Then the growth from 300,000 to 1,000,000 lines, the doubled surface against
# the single one and, when perf is installed, the share of each phase of the largest fill (sampled with call
# graphs: reading the file, decoding and parsing its lines, the search, queueing the answer, encoding and
# saving it).
# Usage: bench/bench_cli_fill.sh [VOKTA_CLI] [LINES...]
#        (default: build/bench/cli/vokta-cli, 30000 300000 1000000; the next-to-largest size is also doubled)
set -euo pipefail

cli=$(realpath "${1:-build/bench/cli/vokta-cli}")
shift || true
sizes=("$@")
((${#sizes[@]} > 0)) || sizes=(30000 300000 1000000)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# make_surface, make_doubled and measure
source "$(dirname "${BASH_SOURCE[0]}")/surface-files.sh"

declare -A fill_times fill_cpus
# One input: `wc -l`, `cat` and the fill, their ratios and the number of solids answered.
bench_input() {
  local name=$1 input=$2 wc_time wc_cpu wc_rss cat_time cat_cpu cat_rss fill_time fill_cpu fill_rss status=0 solids
  cat "$input" >/dev/null  # warm the page cache
  read -r wc_time wc_cpu wc_rss < <(measure wc -l "$input")
  read -r cat_time cat_cpu cat_rss < <(measure sh -c 'cat "$1" > /dev/null' sh "$input")
  read -r fill_time fill_cpu fill_rss < <(measure "$cli" fill --colour 2 --output "$work/answer.txt" "$input")
  "$cli" fill --colour 2 --output "$work/answer.txt" "$input" || status=$?
  solids=$(grep -c '^sl ' "$work/answer.txt" || true)
  fill_times[$name]=$fill_time
  fill_cpus[$name]=$fill_cpu
  echo "== $name: $(($(wc -l <"$input") - 4)) line entities, $(du -h "$input" | cut -f1)"
  awk -v w="$wc_time" -v c="$cat_time" -v f="$fill_time" -v wu="$wc_cpu" -v cu="$cat_cpu" -v fu="$fill_cpu" \
      -v wr="$wc_rss" -v cr="$cat_rss" -v fr="$fill_rss" -v s="$solids" -v st="$status" 'BEGIN {
    printf "%-22s %9s %9s %12s\n", "program", "wall (s)", "cpu (s)", "peak (MiB)"
    printf "%-22s %9.3f %9.2f %12.1f\n", "wc -l", w, wu, wr / 1024
    printf "%-22s %9.3f %9.2f %12.1f\n", "cat > /dev/null", c, cu, cr / 1024
    printf "%-22s %9.3f %9.2f %12.1f   exit %d, %d solids\n", "vokta-cli fill", f, fu, fr / 1024, st, s
    printf "ratio fill / wc -l:  %.1fx\n", f / w
    printf "ratio fill / cat:    %.1fx\n", f / c
  }'
}

# perf's inclusive share of each phase in one fill of the input (sampled with DWARF call graphs).
phases() {
  command -v perf >/dev/null || { echo "(perf not installed: no phase breakdown)"; return; }
  perf record -q -F 999 --call-graph dwarf,16384 -o "$work/perf.data" \
    "$cli" fill --colour 2 --output "$work/answer.txt" "$1" >/dev/null 2>&1 || {
    echo "(perf record failed: no phase breakdown)"
    return
  }
  echo "== phases of the $2 fill (share of the process's samples)"
  perf report -i "$work/perf.data" --children --stdio -g none --percent-limit 0 2>/dev/null | awk '
    { share = $1; sub(/%/, "", share) }
    /platform::ReadFileBytes$/ { load = share }
    / TJGdata::ReadTransferFile$/ { open = share }
    / SearchForFill$/ { search = share }
    / QueueFillAnswer$/ { queue = share }
    / TJGdata::WriteTempFile$/ { save = share }
    END {
      printf "%-34s %6.1f %%\n", "read the file and the old answer", load
      printf "%-34s %6.1f %%\n", "decode and parse its lines", open - load
      printf "%-34s %6.1f %%\n", "search", search
      printf "%-34s %6.1f %%\n", "queue the answer", queue
      printf "%-34s %6.1f %%\n", "encode and save the answer", save
      printf "%-34s %6.1f %%\n", "the worker threads, start and exit", 100 - open - search - queue - save
    }'
  rm -f "$work/perf.data"
}

for lines in "${sizes[@]}"; do
  make_surface "$lines" "$work/$lines.txt"
  bench_input "$lines" "$work/$lines.txt"
done
if ((${#sizes[@]} > 1)); then
  from=${sizes[-2]}
  to=${sizes[-1]}
  make_doubled "$work/$from.txt" "$work/doubled.txt"
  bench_input "$from doubled" "$work/doubled.txt"
  echo "== comparisons"
  awk -v a="${fill_times[$from]}" -v b="${fill_times[$to]}" -v d="${fill_times[$from doubled]}" \
      -v ca="${fill_cpus[$from]}" -v cb="${fill_cpus[$to]}" -v cd="${fill_cpus[$from doubled]}" \
      -v from="$from" -v to="$to" '
    function ratio(x, y) { return y > 0 ? sprintf("%.2fx", x / y) : "-" }
    BEGIN {
      printf "growth %d -> %d lines: %s wall, %s cpu (linear %.2fx)\n", from, to, ratio(b, a), ratio(cb, ca), to / from
      printf "doubled / single %d lines: %s wall, %s cpu\n", from, ratio(d, a), ratio(cd, ca)
    }'
fi
tin=$(dirname "$cli")/../bench/make_tin
if [[ -x $tin ]]; then
  "$tin" "${sizes[-1]}" "$work/delaunay.txt"
  bench_input "${sizes[-1]} Delaunay" "$work/delaunay.txt"
  awk -v a="${fill_times[${sizes[-1]}]}" -v b="${fill_times[${sizes[-1]} Delaunay]}" -v n="${sizes[-1]}" \
    'BEGIN { printf "Delaunay / grid %d lines: %.2fx wall\n", n, b / a }'
fi
phases "$work/${sizes[-1]}.txt" "${sizes[-1]}-line"
