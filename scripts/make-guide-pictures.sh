#!/usr/bin/env bash
# Makes the user guide's pictures from a bundled sample with vokta-cli, so that they show what the tool really
# does: the selected lines as the host sends them, and the same lines with the filled triangles of the answer;
# then a floor plan before and after the area fill, its open ends circled.
# Usage: scripts/make-guide-pictures.sh [VOKTA_CLI [OUTPUT_FOLDER]]
# (default: the native build's vokta-cli, built if missing, and docs/images).
set -euo pipefail
cd "$(dirname "$0")/.."

cli=${1:-build/native/cli/vokta-cli}
out=${2:-docs/images}
sample=examples/samples/tin-100-points-cp932.txt
plan=examples/samples/floor-plan.txt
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
# The answer drawn over the host's lines: the fill half-transparent, the lines on top.
"$cli" preview --over "$sample" --output "$out/fill-after.svg" "$work/answer.txt"
# The area fill draws its own picture: the answer over the plan's lines, a red circle at each open end.
"$cli" preview --output "$out/areas-before.svg" "$plan"
"$cli" fill --areas --rgb "$fill_colour" --output "$work/areas.txt" --preview "$out/areas-after.svg" "$plan" >/dev/null
# The Japanese guide's copies, their legends in the words of the dialog ("線 253 本").
for picture in fill-before fill-after areas-before areas-after; do
  sed -E -e 's|>([0-9,]+) lines? \(answered file\)<|>線 \1 本（結果のファイル）<|' \
    -e 's|>([0-9,]+) lines?<|>線 \1 本<|' -e 's|>([0-9,]+) solids?, colour |>塗り \1 個、色 |' \
    -e 's|>([0-9,]+) solids?<|>塗り \1 個<|' "$out/$picture.svg" >"$out/$picture.ja.svg"
done
echo "Pictures written in $out: fill-before, fill-after, areas-before, areas-after (.svg and .ja.svg)"
