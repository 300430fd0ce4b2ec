#!/usr/bin/env bash
# End-to-end test of the real vokta.exe: Wine in a private X server, keys and clicks from xdotool, answers
# compared byte for byte with the native command-line tool's answer to the same file. Leaves screenshots of the
# dialog and of the colour dialog in build/e2e/.
# Usage: tests/e2e/run.sh [WINDOWS_BUILD_DIR [NATIVE_BUILD_DIR]]   (defaults build/windows, build/native)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
exe=$(realpath "${1:-$root/build/windows}")/app/vokta.exe
cli=$(realpath "${2:-$root/build/native}")/cli/vokta-cli
state=$root/build/e2e
sample=$root/examples/samples/tin-100-points-cp932.txt
# shellcheck source=wine-session.sh
source "$root/tests/e2e/wine-session.sh"

failures=0
check() {  # NAME COMMAND...: runs the check and reports it
  if "${@:2}"; then
    echo "  ok    $1"
  else
    echo "  FAIL  $1"
    failures=$((failures + 1))
  fi
}
die() {
  echo "e2e: $*" >&2
  exit 1
}

# A fresh folder as the host prepares it: the executable and the host's file beside it.
folder() {
  rm -rf "${state:?}/$1"
  mkdir -p "$state/$1"
  cp "$exe" "$state/$1/"
  cp "$sample" "$state/$1/JWC_TEMP.TXT"
  echo "$state/$1"
}
# What the library answers natively to the sample with the given fill options.
reference() {
  "$cli" fill "$@" --output "$state/reference.txt" "$sample"
  cat "$state/reference.txt"
}
# A settings file as the dialog writes it.
settings() {
  printf '\xEF\xBB\xBF'
  printf '%s\r\n' "$@"
}
same() { cmp -s "$1" "$2"; }
position() { xdotool getwindowgeometry --shell "$1" | awk -F= '/^[XY]=/ {printf "%s%s", sep, $2; sep=","}'; }

[ -x "$exe" ] || die "no $exe (build the windows preset first)"
[ -x "$cli" ] || die "no $cli (build the native preset first)"
trap wine_session_end EXIT
mkdir -p "$state"
wine_session_private_display
wine_session_prepare "$state" private
started=$SECONDS

echo "Enter on a TIN of about 100 points"
dir=$(folder enter)
vokta_start "$dir"
id=$(vokta_dialog) || die "the dialog did not appear"
import -window "$id" "$state/dialog.png"
vokta_keys "$id" Return
check "the run ends" vokta_wait_exit
check "the answer is the library's, byte for byte" same <(reference --colour 0) "$dir/JWC_TEMP.TXT"
check "the settings are written" same <(settings 50 50 0 0 0 0) "$dir/vokta.dat"

echo "Esc after changing the choices and moving the window"
dir=$(folder choices)
vokta_start "$dir"
id=$(vokta_dialog) || die "the dialog did not appear"
xdotool windowmove --sync "$id" 300 200
vokta_keys "$id" Down Tab Tab space Escape  # another colour, tick the curve option, cancel
check "the run ends" vokta_wait_exit
check "the transfer file is untouched" same "$sample" "$dir/JWC_TEMP.TXT"
check "position and curve option saved, colour as loaded" same <(settings 300 200 0 0 0 1) "$dir/vokta.dat"

echo "A second run in the same folder"
vokta_start "$dir"
id=$(vokta_dialog) || die "the dialog did not appear"
check "it opens where the first one was left" test "$(position "$id")" = "300,200"
vokta_keys "$id" Down Down Down Down Return  # colour list index 4, curve option still ticked
check "the run ends" vokta_wait_exit
check "the answer has the loaded curve option" same <(reference --colour 4 --curve) "$dir/JWC_TEMP.TXT"
check "the colour chosen with OK is saved" same <(settings 300 200 4 0 0 1) "$dir/vokta.dat"

echo "A third run: Enter only"
cp "$sample" "$dir/JWC_TEMP.TXT"
vokta_start "$dir"
id=$(vokta_dialog) || die "the dialog did not appear"
vokta_keys "$id" Return
check "the run ends" vokta_wait_exit
check "the answer has the saved colour and curve option" same <(reference --colour 4 --curve) "$dir/JWC_TEMP.TXT"

echo "The colour button"
dir=$(folder colour)
vokta_start "$dir"
id=$(vokta_dialog) || die "the dialog did not appear"
before=$(xdotool search --onlyvisible --name . 2>/dev/null | sort)
eval "$(xdotool getwindowgeometry --shell "$id")"
border=$(((WIDTH - 234) / 2))  # the frame around the 234 x 155 client area
xdotool mousemove --window "$id" $((border + 128 + 51)) $((HEIGHT - 155 - border + 32 + 13)) click 1
colour=""
for _ in $(seq 100); do
  colour=$(comm -13 <(echo "$before") <(xdotool search --onlyvisible --name . 2>/dev/null | sort) | head -n 1)
  [ -n "$colour" ] && break
  sleep 0.1
done
check "it opens a colour dialog window" test -n "$colour"
if [ -n "$colour" ]; then
  sleep 0.3
  echo "        colour dialog: \"$(xdotool getwindowname "$colour")\""
  import -window "$colour" "$state/colour-dialog.png"
  vokta_keys "$colour" Escape
fi
vokta_keys "$id" Escape
check "the run ends" vokta_wait_exit
check "the transfer file is untouched" same "$sample" "$dir/JWC_TEMP.TXT"

echo "Screenshots: $state/dialog.png, $state/colour-dialog.png ($((SECONDS - started)) s)"
((failures == 0)) || die "$failures check(s) failed"
echo "e2e: all checks passed"
