#!/usr/bin/env bash
# End-to-end test of the real vokta.exe: Wine in a private X server, keys and clicks from xdotool, answers
# compared byte for byte with the native command-line tool's answer to the same file. Also the dialog at 96, 144
# and 192 DPI, its status line and colour hints, a white colour's caption, the message box over an answer that
# cannot be written and its retry, the rescue of a window saved out of reach, a 300,000-line run (its phases
# and percentages, its result, Esc during the search) and a million-line one (painting while covered during the
# write, and Esc there).
# Leaves screenshots in build/e2e/.
# Usage: tests/e2e/run.sh [WINDOWS_BUILD_DIR [NATIVE_BUILD_DIR]]   (defaults build/windows, build/native)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
exe=$(realpath "${1:-$root/build/windows}")/app/vokta.exe
cli=$(realpath "${2:-$root/build/native}")/cli/vokta-cli
state=$root/build/e2e
sample=$root/examples/samples/tin-100-points-cp932.txt
# The dialog's client area at 96 DPI.
client_w=234
client_h=191  # with the area fill's check box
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
  "$cli" fill "${@:2}" --output "$state/reference.txt" "$1" >/dev/null || true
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
# traced_texts FOLDER: every text the dialog gave a window, one a line, in UTF-8 (a line break as "\n").
traced_texts() {
  python3 - "$1/trace.log" <<'PY'
import re, sys
for line in open(sys.argv[1], encoding="utf-8", errors="replace"):
    found = re.search(r'set_window_text L"((?:[^"\\]|\\.)*)"', line)
    if found:
        print(re.sub(r"\\([0-9a-f]{4})", lambda m: chr(int(m.group(1), 16)), found.group(1)))
PY
}
shows_text() { traced_texts "$1" | grep -qxF "$2"; }
# wait_for_text FOLDER PATTERN: waits up to 30 s until the dialog has shown a text matching the extended regular
# expression PATTERN.
wait_for_text() {
  local until=$((SECONDS + 30))
  while ((SECONDS < until)); do
    traced_texts "$1" | grep -qE "$2" && return 0
    sleep 0.1
  done
  return 1
}
# distinct_percentages FOLDER PHASE: how many different percentages the dialog showed in the phase.
distinct_percentages() { traced_texts "$1" | grep -oE "^$2… [0-9]+ %" | sort -u | wc -l; }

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

echo "The area fill: Alt+A, then Enter"
dir=$(folder areas)
vokta_start "$dir"
id=$(vokta_dialog) || die "the dialog did not appear"
vokta_keys "$id" alt+a Return
check "the run ends" vokta_wait_exit
check "the answer is the area fill's, byte for byte" same <(reference --areas) "$dir/JWC_TEMP.TXT"
check "the ticked area fill is saved as a seventh line" same <(settings 50 50 0 0 0 0 1) "$dir/vokta.dat"
cp "$sample" "$dir/JWC_TEMP.TXT"
vokta_start "$dir"
id=$(vokta_dialog) || die "the dialog did not appear"
vokta_keys "$id" alt+a Escape  # untick, cancel
check "the run ends" vokta_wait_exit
check "unticked, the settings are six lines again" same <(settings 50 50 0 0 0 0) "$dir/vokta.dat"

echo "The colour button, by mouse and by Alt+C; the status line tells its key and what a chosen colour needs"
dir=$(folder colour)
traced_start "$dir"
id=$(vokta_dialog) || die "the dialog did not appear"
before=$(visible_windows)
eval "$(xdotool getwindowgeometry --shell "$id")"
border=$(((WIDTH - client_w) / 2))  # the frame around the client area
xdotool mousemove --window "$id" $((border + 128 + 51)) $((HEIGHT - client_h - border + 32 + 13))
sleep 1.5  # the tooltip that tells the keyboard way
import -window root -crop 400x300+0+0 "$state/tooltip.png"
check "the mouse on the button: the status line tells Alt+C" shows_text "$dir" "任意色ボタン: Alt+C キーでも色を選べます"
xdotool click 1
colour=$(new_window "$before") || colour=""
check "a click opens a colour dialog window" test -n "$colour"
if [ -n "$colour" ]; then
  name=$(xdotool getwindowname "$colour")
  echo "        colour dialog: \"$name\""
  import -window "$colour" "$state/colour-dialog.png"
  vokta_keys "$colour" Return  # the colour it was opened on, chosen
  check "a colour chosen with 任意色 unticked: the status line says to tick it" \
    wait_for_text "$dir" '^任意色にチェックを入れると、\\n選んだ色で塗ります$'
  xdotool mousemove 1000 740
  sleep 0.5
  import -window "$id" "$state/status-colour-hint.png"
  vokta_keys "$id" alt+c
  colour=""
  for _ in $(seq 50); do
    colour=$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -n 1) && [ -n "$colour" ] && break
    sleep 0.1
  done
  check "Alt+C opens it as well" test -n "$colour"
  [ -z "$colour" ] || vokta_keys "$colour" Escape
  sleep 0.3
fi
vokta_keys "$id" Escape
check "the run ends" vokta_wait_exit
check "the transfer file is untouched" same "$sample" "$dir/JWC_TEMP.TXT"

echo "A white colour on the button's green face: the caption keeps its colour and stays readable"
dir=$(folder white)
settings 50 50 0 1 16777215 0 >"$dir/vokta.dat"
vokta_start "$dir"
id=$(vokta_dialog) || die "the dialog did not appear"
import -window "$id" "$state/dialog-white.png"
measure_client "$state/dialog-white.png"
button="102x26+$((CLIENT_LEFT + 128))+$((CLIENT_TOP + 32))"
pixels() { convert "$state/dialog-white.png" -crop "$button" +repage -fuzz 10% -fill red -opaque "$1" \
  -fill black +opaque red -format '%[fx:int(mean.r * w * h)]' info:; }
white=$(pixels white)
black=$(pixels black)
echo "        the caption: $white white and $black black pixels"
check "the caption is drawn in white" test "$white" -ge 40
check "an outline around it in black" test "$black" -ge 40
vokta_keys "$id" Escape
check "the run ends" vokta_wait_exit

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
  check "$dpi DPI: client width $((client_w * dpi / 96)) (+-1)" near "$CLIENT_W" $((client_w * dpi / 96))
  check "$dpi DPI: client height $((client_h * dpi / 96)) (+-1)" near "$CLIENT_H" $((client_h * dpi / 96))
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

echo "An answer that cannot be written: the transfer file held open by another program, then let go"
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
[ -z "$box" ] || import -window root "$state/message-box.png"
# What stands at the transfer file's place is the host's own file or nothing, never a part of the answer.
check "no half-written file is left" test "$(ls "$dir" | grep -v -x -e vokta.exe -e JWC_TEMP.TXT)" = ""
check "the host's file is whole or gone" \
  bash -c '[ ! -e "$1" ] || cmp -s "$1" "$2"' - "$dir/JWC_TEMP.TXT" "$sample"
kill "$writer"
wait "$holder" || true
rm -f "$state/hold"
[ -z "$box" ] || vokta_keys "$box" Return  # 再試行, the box's first button
check "the run ends" vokta_wait_exit
check "the retry writes the answer, byte for byte" same <(reference --colour 0) "$dir/JWC_TEMP.TXT"
check "and leaves nothing else" test "$(ls "$dir" | grep -v -x -e vokta.exe -e vokta.dat -e JWC_TEMP.TXT)" = ""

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

echo "300,000 lines: the search's phase, the result; held Esc during the search"
# grid N [FORMAT]: a N x N grid of squares, each cut by a diagonal: 3N² + 2N lines, 2N² triangles. With FORMAT
# "long" the corners lie at 123456.789012345 + 1.1 k, so that every number of the answer has 15 digits.
grid() {
  awk -v n="$1" -v format="${2:-short}" 'BEGIN {
    for (k = 0; k <= n; k++) c[k] = format == "long" ? sprintf("%.15g", 123456.789012345 + 1.1 * k) : k
    printf "lg0\r\nly0\r\nlc1\r\n"
    for (i = 0; i <= n; i++) for (j = 0; j < n; j++)
      printf "%s %s %s %s\r\n%s %s %s %s\r\n", c[j], c[i], c[j + 1], c[i], c[i], c[j], c[i], c[j + 1]
    for (i = 0; i < n; i++) for (j = 0; j < n; j++) printf "%s %s %s %s\r\n", c[i], c[j], c[i + 1], c[j + 1]
  }'
}
interruption() { printf 'h#[ESC]キーを押しましたので中断します。\r\n' | iconv -f UTF-8 -t CP932; }
big=$state/grid-300000.txt
grid 316 >"$big"  # 300,200 lines, 199,712 triangles
dir=$(folder big)
cp "$big" "$dir/JWC_TEMP.TXT"
traced_start "$dir"
id=$(vokta_dialog) || die "the dialog did not appear"
check "it counts the lines" shows_text "$dir" "線 300,200 本"
check "it shows where the fills go" shows_text "$dir" "レイヤグループ 0 / レイヤ 0"
eval "$(xdotool getwindowgeometry --shell "$id")"
area="${WIDTH}x${HEIGHT}+$X+$Y"
vokta_keys "$id" Return
# Pictures of the run as it goes, a few a second.
for n in $(seq -w 1 8); do
  import -window root -crop "$area" +repage "$state/run-$n.png"
  sleep 0.1
done
check "the result is shown" wait_for_text "$dir" '^三角形 199,712 個を塗りました$'
import -window root -crop "$area" +repage "$state/run-result.png"
check "the run ends" vokta_wait_exit
offers() { traced_texts "$dir" | grep -qE "$1"; }
check "Esc is offered while the search runs" offers '^検索中… [0-9]+ %　Esc キーで中止$'
check "the answer is the library's, byte for byte" same <(reference_for "$big" --colour 0) "$dir/JWC_TEMP.TXT"

dir=$(folder big-esc)
cp "$big" "$dir/JWC_TEMP.TXT"
vokta_start "$dir"
id=$(vokta_dialog) || die "the dialog did not appear"
xdotool windowfocus --sync "$id"
xdotool key Return keydown Escape
check "held Esc during the search ends the run" vokta_wait_exit
xdotool keyup Escape
check "the answer is the interruption's comment" same <(interruption) "$dir/JWC_TEMP.TXT"

echo "A million lines of 15-digit numbers: percentages, painting while covered during the write, an Esc tap there"
huge=$state/grid-1000000.txt
grid 577 long >"$huge"  # 999,941 lines, 665,858 triangles
dir=$(folder huge)
cp "$huge" "$dir/JWC_TEMP.TXT"
traced_start "$dir"
id=$(vokta_dialog) || die "the dialog did not appear"
eval "$(xdotool getwindowgeometry --shell "$id")"
area="${WIDTH}x${HEIGHT}+$X+$Y"
import -window root -crop "$area" +repage "$state/huge-before.png"
measure_client "$state/huge-before.png"
vokta_keys "$id" Return
if wait_for_text "$dir" '^書き込み中… [0-9]+ %　Esc'; then
  # Another window covers the dialog and goes away again: the dialog paints what it uncovers.
  xmessage -geometry "$area" -buttons "" cover >/dev/null 2>&1 &
  cover=$!
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^xmessage$' >/dev/null 2>&1 && break
    sleep 0.05
  done
  kill "$cover"
  wait "$cover" 2>/dev/null || true
  sleep 0.2
  import -window root -crop "$area" +repage "$state/huge-uncovered.png"
  # The controls above the status line look as before (the status line itself changes).
  controls="${CLIENT_W}x96+$CLIENT_LEFT+$CLIENT_TOP"
  if traced_texts "$dir" | grep -q '塗りました'; then
    echo "  skip  the window paints while the answer is written (it was written before it could be watched)"
  else
    check "the window paints while the answer is written" test "$(compare -metric AE \
      "$state/huge-before.png[$controls]" "$state/huge-uncovered.png[$controls]" null: 2>&1)" = 0
  fi
else
  check "the write was seen" false
fi
check "the run ends" vokta_wait_exit
echo "        search: $(distinct_percentages "$dir" 検索中) percentages, write: $(distinct_percentages "$dir" 書き込み中)"
check "the search's percentage moves" test "$(distinct_percentages "$dir" 検索中)" -ge 2
check "the write's percentage moves" test "$(distinct_percentages "$dir" 書き込み中)" -ge 2
check "Esc is offered while the answer is written" offers '^書き込み中… [0-9]+ %　Esc キーで中止$'
check "but no longer once it is being put in place" offers '^書き込み中… 100 %$'
check "the answer is the library's, byte for byte" same <(reference_for "$huge" --colour 0) "$dir/JWC_TEMP.TXT"

dir=$(folder huge-esc-write)
cp "$huge" "$dir/JWC_TEMP.TXT"
traced_start "$dir"
id=$(vokta_dialog) || die "the dialog did not appear"
vokta_keys "$id" Return
if wait_for_text "$dir" '^書き込み中… [0-9]+ %　Esc'; then
  xdotool key Escape  # a tap, as a user gives it
  check "Esc during the write ends the run" vokta_wait_exit
  if shows_text "$dir" "三角形 665,858 個を塗りました"; then
    echo "  skip  Esc during the write (the answer was in place before the key came)"
  else
    check "the status said so" shows_text "$dir" "中断しました"
    check "the answer is the interruption's comment, complete" same <(interruption) "$dir/JWC_TEMP.TXT"
  fi
  check "no temporary file is left" test "$(ls "$dir" | grep -v -x -e vokta.exe -e vokta.dat -e JWC_TEMP.TXT -e trace.log)" = ""
else
  check "the write was seen" false
fi

echo "Screenshots in $state: dialog*.png, colour-dialog.png, tooltip.png, status-*.png, message-box.png (the whole screen), run-*.png, huge-*.png" \
  "($((SECONDS - started)) s)"
((failures == 0)) || die "$failures check(s) failed"
echo "e2e: all checks passed"
