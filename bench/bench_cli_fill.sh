#!/usr/bin/env bash
# Whole-process cost of `vokta-cli fill` on a triangulated surface of about a million line entities, as a
# ratio to reading the same bytes with `wc -l` and with `cat > /dev/null` in the same run. Also reports the
# peak memory of each (GNU time). Every program runs three times after a warm-up read; the best run counts.
# The wall times include starting a process, which is part of what the host waits for.
# Usage: bench/bench_cli_fill.sh [VOKTA_CLI] [LINES]   (default: build/bench/cli/vokta-cli, 1000000)
set -euo pipefail

cli=$(realpath "${1:-build/bench/cli/vokta-cli}")
lines=${2:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
input=$work/JWC_TEMP.TXT

# A grid of n x n points, every cell split by one diagonal: 3n^2 - 4n + 1 lines, written in random order and
# direction with the host's header and CR LF line ends. Coordinates carry decimals as surveyed data does.
n=$(awk -v l="$lines" 'BEGIN { n = int(sqrt(l / 3)); while (3 * n * n - 4 * n + 1 < l) n++; print n }')
awk -v n="$n" 'BEGIN {
  srand(1)
  printf "hs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\r\nlg0\r\nly0\r\nlc1\r\n"
  for (i = 0; i < n; i++) for (j = 0; j < n; j++) {
    x = i * 10.25 + (j % 7) * 0.125; y = j * 10.5 + (i % 5) * 0.25
    X[i, j] = x; Y[i, j] = y
  }
  for (i = 0; i < n; i++) for (j = 0; j < n; j++) {
    if (i + 1 < n) edge(i, j, i + 1, j)
    if (j + 1 < n) edge(i, j, i, j + 1)
    if (i + 1 < n && j + 1 < n) edge(i, j, i + 1, j + 1)
  }
}
function edge(a, b, c, d) {
  if (rand() < 0.5) printf "%s %s %s %s\r\n", X[a, b], Y[a, b], X[c, d], Y[c, d]
  else printf "%s %s %s %s\r\n", X[c, d], Y[c, d], X[a, b], Y[a, b]
}' >"$work/ordered.txt"
{ head -n 4 "$work/ordered.txt"; tail -n +5 "$work/ordered.txt" | shuf --random-source=<(yes); } >"$input"
rm "$work/ordered.txt"
entity_lines=$(($(wc -l <"$input") - 4))
echo "input: $entity_lines line entities ($n x $n points), $(du -h "$input" | cut -f1)"

# Best wall time (seconds, from the clock around the process) and peak memory (KiB, GNU time) of three runs.
measure() {
  local best="" memory=0
  for _ in 1 2 3; do
    local start end wall rss
    start=$(date +%s%N)
    /usr/bin/time -v -o "$work/time.txt" "$@" >/dev/null
    end=$(date +%s%N)
    wall=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", (e - s) / 1e9 }')
    rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")
    if [[ -z $best ]] || awk -v a="$wall" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$wall; fi
    ((rss > memory)) && memory=$rss
  done
  echo "$best $memory"
}

cat "$input" >/dev/null  # warm the page cache
read -r wc_time wc_rss < <(measure wc -l "$input")
read -r cat_time cat_rss < <(measure sh -c 'cat "$1" > /dev/null' sh "$input")
read -r fill_time fill_rss < <(measure "$cli" fill --colour 2 --output "$work/answer.txt" "$input")
status=0
"$cli" fill --colour 2 --output "$work/answer.txt" "$input" || status=$?
solids=$(grep -c '^sl ' "$work/answer.txt" || true)

awk -v w="$wc_time" -v c="$cat_time" -v f="$fill_time" -v wr="$wc_rss" -v cr="$cat_rss" -v fr="$fill_rss" \
    -v s="$solids" -v st="$status" 'BEGIN {
  printf "%-22s %9s %12s\n", "program", "wall (s)", "peak (MiB)"
  printf "%-22s %9.3f %12.1f\n", "wc -l", w, wr / 1024
  printf "%-22s %9.3f %12.1f\n", "cat > /dev/null", c, cr / 1024
  printf "%-22s %9.3f %12.1f   exit %d, %d solids\n", "vokta-cli fill", f, fr / 1024, st, s
  printf "ratio fill / wc -l:  %.1fx\n", f / w
  printf "ratio fill / cat:    %.1fx\n", f / c
}'
