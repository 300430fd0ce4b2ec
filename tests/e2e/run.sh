#!/usr/bin/env bash
# End-to-end test of the real vokta.exe: Wine in a private X server, keys and clicks from xdotool, answers
# compared byte for byte with the native command-line tool's answer to the same file. Also the dialog at 96, 144
# and 192 DPI, its status line, the message box over an answer that cannot be written, the rescue of a window
# saved out of reach, and a 300,000-line search. Leaves screenshots in build/e2e/.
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
# What the library answers natively to FILE with the given fill options.
reference_for() {
  "$cli" fill "${@:2}" --output "$state/reference.txt" "$1" || true
  cat "$state/reference.txt"
}
reference() { reference_for "$sample" "$@"; }
# A settings file as the dialog writes it.
settings() {
  printf '\xEF\xBB\xBF'
  printf '%s\r\n' "$@"
}
same() { cmp -s "$1" "$2"; }
position() { xdotool getwindowgeometry --shell "$1" | awk -F= '/^[XY]=/ {printf "%s%s", sep, $2; sep=","}'; }
visible_windows() { xdotool search --onlyvisible --name . 2>/dev/null | sort; }
# new_window BEFORE: waits up to 10 s for a visible window that is not in the list BEFORE; prints it.
new_window() {
  local id
  for _ in $(seq 100); do
    id=$(comm -13 <(echo "$1") <(visible_windows) | head -n 1)
    if [ -n "$id" ]; then
      sleep 0.5  # let it paint
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}
set_dpi() { wine_jp wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >>"$WINE_LOG" 2>&1; }

# Texts the dialog gave its windows, as Wine's window trace writes them (characters beyond ASCII as \xxxx).
traced_start() {
  (cd "$1" && exec env WINEDEBUG=trace+win LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 wine vokta.exe) >"$1/trace.log" 2>&1 &
  VOKTA_PID=$!
}
wine_text() { python3 -c 'import sys; print("".join(c if " " <= c <= "~" else "\\%04x" % ord(c) for c in sys.argv[1]))' "$1"; }
shows_text() { grep -qF "set_window_text L\"$(wine_text "$2")\"" "$1/trace.log"; }

# Measures a screenshot of the dialog: the client area is the dialog's money green, which reaches each of its
# edges (the controls keep a margin). Sets CLIENT_W, CLIENT_H (pixels counted along its last row but one and
# its last column but one) and CLIENT_TOP.
measure_client() {
  local w h x y
  read -r w h x y < <(convert "$1" -fill black +opaque 'rgb(192,220,192)' -trim -format '%w %h %X %Y\n' info:)
  x=$((x)) y=$((y))
  CLIENT_W=$(convert "$1" -crop "${w}x1+$x+$((y + h - 2))" +repage txt:- | grep -c C0DCC0 || true)
  CLIENT_H=$(convert "$1" -crop "1x$((y + h))+$((x + w - 2))+0" +repage txt:- | grep -c C0DCC0 || true)
  CLIENT_TOP=$((y + h - CLIENT_H))
  CLIENT_LEFT=$((x + w - CLIENT_W))
}
# caption_gap IMAGE: the widest run of bare title bar between the caption's text and the title-bar buttons, in
# the middle half of the rows above the client area. A caption cut short reaches the buttons.
caption_gap() {
  convert "$1" -crop "x$((CLIENT_TOP / 2))+0+$((CLIENT_TOP / 4))" +repage txt:- | awk -F'[,: ]+' '
    NR > 1 { colour[$1 "," $2] = $4; count[$4]++; if ($1 > width) width = $1 }
    END {
      for (c in count) if (count[c] > most) { most = count[c]; bar = c }
      for (key in colour) if (colour[key] != bar) { split(key, at, ","); ink[at[1]] = 1 }
      last = -1
      for (x = 0; x <= width; x++) if (ink[x]) { if (last >= 0 && x - last - 1 > gap) gap = x - last - 1; last = x }
      print gap + 0
    }'
}
near() { (($1 - $2 <= 1 && $2 - $1 <= 1)); }

[ -x "$exe" ] || die "no $exe (build the windows preset first)"
[ -x "$cli" ] || die "no $cli (build the native preset first)"
trap wine_session_end EXIT
mkdir -p "$state"
wine_session_private_display
wine_session_prepare "$state" private
set_dpi 96  # also after a run that stopped half-way through the DPI checks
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

echo "The colour button, by mouse and by Alt+C"
dir=$(folder colour)
vokta_start "$dir"
id=$(vokta_dialog) || die "the dialog did not appear"
before=$(visible_windows)
eval "$(xdotool getwindowgeometry --shell "$id")"
border=$(((WIDTH - 234) / 2))  # the frame around the 234 x 155 client area
xdotool mousemove --window "$id" $((border + 128 + 51)) $((HEIGHT - 155 - border + 32 + 13))
sleep 1.5  # the tooltip that tells the keyboard way
import -window root -crop 400x300+0+0 "$state/tooltip.png"
xdotool click 1
colour=$(new_window "$before") || colour=""
check "a click opens a colour dialog window" test -n "$colour"
if [ -n "$colour" ]; then
  echo "        colour dialog: \"$(xdotool getwindowname "$colour")\""
  import -window "$colour" "$state/colour-dialog.png"
  vokta_keys "$colour" Escape
  sleep 0.3
fi
vokta_keys "$id" alt+c
colour=$(new_window "$before") || colour=""
check "Alt+C opens it as well" test -n "$colour"
[ -z "$colour" ] || vokta_keys "$colour" Escape
sleep 0.3
vokta_keys "$id" Escape
check "the run ends" vokta_wait_exit
check "the transfer file is untouched" same "$sample" "$dir/JWC_TEMP.TXT"

echo "The dialog at 96, 144 and 192 DPI: design size times DPI / 96, the caption in full"
xdotool mousemove 1000 740  # no tooltip in the pictures
for dpi in 96 144 192; do
  set_dpi "$dpi"
  dir=$(folder "dpi-$dpi")
  vokta_start "$dir"
  id=$(vokta_dialog) || die "the dialog did not appear at $dpi DPI"
  import -window "$id" "$state/dialog-$dpi-dpi.png"
  measure_client "$state/dialog-$dpi-dpi.png"
  echo "        $dpi DPI: client area $CLIENT_W x $CLIENT_H"
  check "$dpi DPI: client width $((234 * dpi / 96)) (+-1)" near "$CLIENT_W" $((234 * dpi / 96))
  check "$dpi DPI: client height $((155 * dpi / 96)) (+-1)" near "$CLIENT_H" $((155 * dpi / 96))
  gap=$(caption_gap "$state/dialog-$dpi-dpi.png")
  check "$dpi DPI: the caption ends well before the title-bar buttons ($gap px)" test "$gap" -ge $((16 * dpi / 96))
  vokta_keys "$id" Escape
  check "$dpi DPI: the run ends" vokta_wait_exit
done
set_dpi 96

echo "The status line"
dir=$(folder no-file)
rm "$dir/JWC_TEMP.TXT"
traced_start "$dir"
id=$(vokta_dialog) || die "the dialog did not appear"
import -window "$id" "$state/status-no-file.png"
check "no transfer file: says so" shows_text "$dir" "JWC_TEMP.TXT がありません"
vokta_keys "$id" Return
check "the run ends" vokta_wait_exit
check "OK makes no transfer file" test ! -e "$dir/JWC_TEMP.TXT"
dir=$(folder no-line)
printf 'lg0\r\nly0\r\nlc1\r\nci 0 0 5\r\n' >"$dir/JWC_TEMP.TXT"
traced_start "$dir"
id=$(vokta_dialog) || die "the dialog did not appear"
import -window "$id" "$state/status-no-line.png"
check "no line: says so" shows_text "$dir" "線が選択されていません"
vokta_keys "$id" Escape
check "the run ends" vokta_wait_exit

echo "An answer that cannot be written: the transfer file held open by another program"
# (A read-only file or folder stops no one here: Wine lets its root user replace it.)
dir=$(folder locked)
rm -f "$state/hold"
mkfifo "$state/hold"
# The holder waits for a key on the pipe, with the file open, until the pipe's only writer ends.
(cd "$dir" && exec env LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 wine cmd /c "pause >NUL 2>>JWC_TEMP.TXT" \
  <"$state/hold" >>"$WINE_LOG" 2>&1) &
holder=$!
sleep 600 >"$state/hold" &
writer=$!
for _ in $(seq 100); do
  find /proc/[0-9]*/fd -lname "$dir/JWC_TEMP.TXT" 2>/dev/null | grep -q . && break
  sleep 0.1
done
vokta_start "$dir"
id=$(vokta_dialog) || die "the dialog did not appear"
before=$(visible_windows)
vokta_keys "$id" Return
box=$(new_window "$before") || box=""
check "a message box appears" test -n "$box"
if [ -n "$box" ]; then
  import -window root "$state/message-box.png"
  vokta_keys "$box" Return
fi
check "the run ends" vokta_wait_exit
kill "$writer"
wait "$holder" || true
rm -f "$state/hold"
# What stands at the transfer file's place is the host's own file or nothing, never a part of the answer.
check "no half-written file is left" test "$(ls "$dir" | grep -v -x -e vokta.exe -e vokta.dat -e JWC_TEMP.TXT)" = ""
check "the host's file is whole or gone" \
  bash -c '[ ! -e "$1" ] || cmp -s "$1" "$2"' - "$dir/JWC_TEMP.TXT" "$sample"

echo "A window saved where its title bar cannot be reached opens at 50, 50"
for saved in "1019 763" "-235 -175"; do
  dir=$(folder rescue)
  read -r left top <<<"$saved"
  settings "$left" "$top" 0 0 0 0 >"$dir/vokta.dat"
  vokta_start "$dir"
  id=$(vokta_dialog) || die "the dialog did not appear"
  check "saved at $left, $top: opens at 50, 50" test "$(position "$id")" = "50,50"
  vokta_keys "$id" Escape
  check "the run ends" vokta_wait_exit
done

echo "300,000 lines: the window paints during the search, Esc stops it"
big=$state/grid-300000.txt
# A 316 x 316 grid of squares, each cut by a diagonal: 300,200 lines, 199,712 triangles.
awk -v n=316 'BEGIN {
  printf "lg0\r\nly0\r\nlc1\r\n"
  for (i = 0; i <= n; i++) for (j = 0; j < n; j++) printf "%d %d %d %d\r\n%d %d %d %d\r\n", j, i, j + 1, i, i, j, i, j + 1
  for (i = 0; i < n; i++) for (j = 0; j < n; j++) printf "%d %d %d %d\r\n", i, j, i + 1, j + 1
}' >"$big"
dir=$(folder big)
cp "$big" "$dir/JWC_TEMP.TXT"
traced_start "$dir"
id=$(vokta_dialog) || die "the dialog did not appear"
check "it counts the lines" shows_text "$dir" "線 300,200 本"
eval "$(xdotool getwindowgeometry --shell "$id")"
area="${WIDTH}x${HEIGHT}+$X+$Y"
import -window root -crop "$area" +repage "$state/search-before.png"
measure_client "$state/search-before.png"
vokta_keys "$id" Return
# Another window covers the dialog and goes away again: the dialog must paint what it uncovers at once.
xmessage -geometry "$area" -buttons "" cover >/dev/null 2>&1 &
cover=$!
for _ in $(seq 50); do
  xdotool search --onlyvisible --name '^xmessage$' >/dev/null 2>&1 && break
  sleep 0.1
done
kill "$cover"
wait "$cover" 2>/dev/null || true
sleep 0.5
import -window root -crop "$area" +repage "$state/search-during.png"
# The controls above the status line look as before (the status line itself changes). A search over before the
# picture was taken leaves nothing to watch: a window that is busy for so short a time cannot hang.
controls="${CLIENT_W}x90+$CLIENT_LEFT+$CLIENT_TOP"
if kill -0 "$VOKTA_PID" 2>/dev/null && same "$big" "$dir/JWC_TEMP.TXT"; then
  check "the window paints while the search runs" test "$(compare -metric AE \
    "$state/search-before.png[$controls]" "$state/search-during.png[$controls]" null: 2>&1)" = 0
else
  echo "  skip  the window paints while the search runs (the search ended before it could be watched)"
fi
check "the status says Esc stops it" shows_text "$dir" "検索中… Esc キーで中止"
check "the run ends" vokta_wait_exit
check "the answer is the library's, byte for byte" same <(reference_for "$big" --colour 0) "$dir/JWC_TEMP.TXT"
dir=$(folder big-esc)
cp "$big" "$dir/JWC_TEMP.TXT"
vokta_start "$dir"
id=$(vokta_dialog) || die "the dialog did not appear"
xdotool windowfocus --sync "$id"
xdotool key Return keydown Escape
check "held Esc ends the run" vokta_wait_exit
xdotool keyup Escape
check "the answer is the interruption's comment" \
  same <(printf 'h#[ESC]キーを押しましたので中断します。\r\n' | iconv -f UTF-8 -t CP932) "$dir/JWC_TEMP.TXT"

echo "Screenshots in $state: dialog*.png, colour-dialog.png, tooltip.png, status-*.png, message-box.png (the whole screen), search-*.png" \
  "($((SECONDS - started)) s)"
((failures == 0)) || die "$failures check(s) failed"
echo "e2e: all checks passed"
