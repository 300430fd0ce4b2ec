#!/usr/bin/env bash
# Makes the user guide's pictures from a bundled sample with vokta-cli, so that they show what the tool really
# does: the selected lines as the host sends them, and the same lines with the filled triangles of the answer.
# Usage: scripts/make-guide-pictures.sh [VOKTA_CLI [OUTPUT_FOLDER]]
# (default: the native build's vokta-cli, built if missing, and docs/images).
set -euo pipefail
cd "$(dirname "$0")/.."

cli=${1:-build/native/cli/vokta-cli}
out=${2:-docs/images}
sample=examples/samples/tin-100-points-cp932.txt
fill_colour=150,200,255  # a light arbitrary colour, so that the lines stay visible on the fill

if [ $# -eq 0 ] && [ ! -x "$cli" ]; then
  cmake --preset native >/dev/null
  cmake --build --preset native --target vokta-cli
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

"$cli" preview --output "$out/fill-before.svg" "$sample"
"$cli" fill --rgb "$fill_colour" --output "$work/answer.txt" "$sample"
# The answer's commands read back as entities; the host's lines come after them, so that they are drawn on top
# of the fill. Both files are in the same encoding (the sample has no byte-order mark, so neither has the answer).
cat "$work/answer.txt" "$sample" >"$work/answer-over-lines.txt"
"$cli" preview --output "$out/fill-after.svg" "$work/answer-over-lines.txt"
echo "Pictures written: $out/fill-before.svg $out/fill-after.svg"
