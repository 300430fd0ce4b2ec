#!/usr/bin/env bash
# Makes the user guide's picture of the dialog: the Windows build of vokta.exe runs under Wine in a private X
# server at 192 DPI, started on a bundled sample the way the host starts it; the dialog is photographed as it
# opens and then cancelled. Run it again whenever the dialog's look changes.
# Usage: scripts/make-dialog-picture.sh [OUTPUT_FOLDER]   (default: docs/images)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=${1:-docs/images}

bash scripts/install-deps.sh
cmake --preset windows >/dev/null
cmake --build --preset windows --target vokta

state=$root/build/guide-dialog
mkdir -p "$state" "$out"
folder=$(mktemp -d "$state/run-XXXXXX")
cp build/windows/app/vokta.exe "$folder/"
cp examples/samples/tin-100-points-cp932.txt "$folder/JWC_TEMP.TXT"

# shellcheck source=../tests/e2e/wine-session.sh
source tests/e2e/wine-session.sh
trap wine_session_end EXIT
wine_session_private_display
wine_session_prepare "$state" private
# At 192 DPI (a 200 % screen): the guide shows it at half size, sharp on a high-resolution screen.
wine_jp wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 192 /f >>"$WINE_LOG" 2>&1
vokta_start "$folder"
id=$(vokta_dialog) || { echo "the dialog did not appear (see $state/wine.log)" >&2; exit 1; }
xdotool mousemove 1000 740  # no tooltip, no hover text
sleep 0.5
import -window "$id" "$folder/dialog.png"
vokta_keys "$id" Escape
vokta_wait_exit
wine_jp wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >>"$WINE_LOG" 2>&1
# The client area only: Wine's window frame is not the one a Windows user sees. The client area's money green
# reaches each of its edges; its height is counted along its last column but one (the title bar above it may
# hold green too). No metadata, so that an unchanged dialog gives an unchanged file.
read -r w h x y < <(convert "$folder/dialog.png" -fill black +opaque 'rgb(192,220,192)' -trim -format '%w %h %X %Y\n' info:)
x=$((x)) y=$((y))
height=$(convert "$folder/dialog.png" -crop "1x$((y + h))+$((x + w - 2))+0" +repage txt:- | grep -c C0DCC0)
client="${w}x${height}+$x+$((y + h - height))"
convert "$folder/dialog.png" -crop "$client" +repage -strip "$out/dialog.png"
echo "Picture written: $out/dialog.png ($client)"
