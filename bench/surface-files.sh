# Shared by the command-line benchmarks (sourced; they set `work`, a scratch folder): triangulated surfaces
# written as transfer files, and the measurement of one program's runs.

# A grid of n x n points, every cell split by one diagonal: 3n^2 - 4n + 1 lines, written in random order and
# direction with the host's header and CR LF line ends. Coordinates carry decimals as surveyed data does.
make_surface() {
  local lines=$1 output=$2 n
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
  shuffle_body "$work/ordered.txt" "$output"
}

# The same surface with every line also drawn in the other direction, all in random order.
make_doubled() {
  { head -n 4 "$1"
    tail -n +5 "$1" | awk '{ sub(/\r$/, ""); printf "%s\r\n%s %s %s %s\r\n", $0, $3, $4, $1, $2 }'
  } >"$work/ordered.txt"
  shuffle_body "$work/ordered.txt" "$2"
}

shuffle_body() {
  { head -n 4 "$1"; tail -n +5 "$1" | shuf --random-source=<(yes); } >"$2"
  rm "$1"
}

# Best wall time (seconds, from the clock around the process), best processor time (user and system seconds,
# GNU time; on a shared machine it moves less than the wall time) and peak memory (KiB) of three runs.
measure() {
  local best="" cpu="" memory=0
  for _ in 1 2 3; do
    local start end wall used rss
    start=$(date +%s%N)
    /usr/bin/time -f '%U %S %M' -o "$work/time.txt" "$@" >/dev/null
    end=$(date +%s%N)
    wall=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", (e - s) / 1e9 }')
    read -r used rss < <(awk '{ printf "%.2f %d\n", $1 + $2, $3 }' "$work/time.txt")
    if [[ -z $best ]] || awk -v a="$wall" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$wall; fi
    if [[ -z $cpu ]] || awk -v a="$used" -v b="$cpu" 'BEGIN { exit !(a < b) }'; then cpu=$used; fi
    ((rss > memory)) && memory=$rss
  done
  echo "$best $cpu $memory"
}

