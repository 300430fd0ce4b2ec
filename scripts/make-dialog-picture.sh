#!/usr/bin/env bash
# Makes the user guide's picture of the dialog: the Windows build of vokta.exe runs under Wine in a private X
# server, started on a bundled sample the way the host starts it; the dialog is photographed as it opens and
# then cancelled. Run it again whenever the dialog's look changes.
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
vokta_start "$folder"
id=$(vokta_dialog) || { echo "the dialog did not appear (see $state/wine.log)" >&2; exit 1; }
import -window "$id" "$folder/dialog.png"
vokta_keys "$id" Escape
vokta_wait_exit
# The client area only (234 x 155 at 96 DPI): Wine's window frame is not the one a Windows user sees. Twice the
# size, pixel for pixel, so that the labels stay readable on a high-resolution screen; no metadata, so that an
# unchanged dialog gives an unchanged file.
convert "$folder/dialog.png" -gravity south -crop 234x155+0+3 +repage -filter point -resize 200% -strip \
  "$out/dialog.png"
echo "Picture written: $out/dialog.png"
