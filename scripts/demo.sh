#!/usr/bin/env bash
# The main job on a bundled sample: the Windows build of vokta.exe runs under Wine on a triangulated surface,
# started the way the host starts it (JWC_TEMP.TXT beside the executable). With an X display the dialog is
# yours to use; without one it runs in a private X server and OK (Enter) is pressed for you. Then the answer
# file is printed and drawn by vokta-cli as an SVG picture: the filled triangles under the host's lines.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
sample=$root/examples/samples/tin-100-points-cp932.txt

bash scripts/install-deps.sh
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)" --target vokta vokta-cli

mkdir -p build/demo
folder=$(mktemp -d "$root/build/demo/run-XXXXXX")
cp build/windows/app/vokta.exe build/windows/cli/vokta-cli.exe "$folder/"
cp "$sample" "$folder/JWC_TEMP.TXT"
echo "Host's file: $sample"
echo "Copied to:   $folder/JWC_TEMP.TXT, beside vokta.exe"

# shellcheck source=../tests/e2e/wine-session.sh
source tests/e2e/wine-session.sh
trap wine_session_end EXIT
if [ -n "${DISPLAY:-}" ]; then
  wine_session_prepare "$root/build/demo"
  echo "The dialog opens on your display; choose and press OK (or Cancel)."
  vokta_start "$folder"
  wait "$VOKTA_PID"
else
  wine_session_private_display
  wine_session_prepare "$root/build/demo" private
  vokta_start "$folder"
  id=$(vokta_dialog) || { echo "demo: the dialog did not appear (see build/demo/wine.log)" >&2; exit 1; }
  import -window "$id" "$folder/dialog.png"
  echo "No display: the dialog ran in a private X server ($folder/dialog.png); pressing OK (Enter)."
  vokta_keys "$id" Return
  vokta_wait_exit
fi

echo
echo "== JWC_TEMP.TXT as the host reads it back =="
if cmp -s "$sample" "$folder/JWC_TEMP.TXT"; then
  echo "(unchanged: the dialog was cancelled)"
elif [ "$(head -c 3 "$folder/JWC_TEMP.TXT")" = $'\xEF\xBB\xBF' ]; then
  tail -c +4 "$folder/JWC_TEMP.TXT" | tr -d '\r'
else
  iconv -f CP932 -t UTF-8 "$folder/JWC_TEMP.TXT" | tr -d '\r'
fi

echo
cp "$sample" "$folder/host.txt"
(cd "$folder" && wine_jp wine vokta-cli.exe preview --over host.txt --output answer.svg JWC_TEMP.TXT) 2>>"$WINE_LOG"
rsvg-convert -o "$folder/answer.png" "$folder/answer.svg"
echo "Picture of the answer over the host's lines: $folder/answer.svg ($folder/answer.png)"
