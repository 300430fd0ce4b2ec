# Running vokta.exe under Wine, shared by the end-to-end test and the demo. Source it: it only defines
# functions. They set WINEPREFIX, LANG, DISPLAY and friends in the caller's shell.

# wine_session_prepare STATE [private]: a Wine prefix under the folder STATE with a Japanese user locale, and
# Wine's own window frames when "private" (a private X server has no window manager to draw them).
wine_session_prepare() {
  local state=$1 private=${2:-}
  mkdir -p "$state"
  export WINEDEBUG=-all
  export WINEPREFIX="$state/wineprefix"
  WINE_LOG="$state/wine.log"
  # The dialog speaks Japanese: a Japanese locale gives Wine the host's code page (932) and fonts that carry
  # the characters. When the system lacks that locale, build it privately.
  if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
    export LOCPATH="$state/locale"
    if [ ! -d "$LOCPATH/ja_JP.UTF-8" ]; then
      mkdir -p "$LOCPATH"
      localedef -i ja_JP -f UTF-8 "$LOCPATH/ja_JP.UTF-8"
    fi
  fi
  if [ ! -f "$WINEPREFIX/user.reg" ]; then
    wine_jp wineboot -i >>"$WINE_LOG" 2>&1
  fi
  local decorated=Y
  [ "$private" = private ] && decorated=N
  wine_jp wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d "$decorated" /f >>"$WINE_LOG" 2>&1
  wine_jp wineserver -p >>"$WINE_LOG" 2>&1 || true  # one server for all the runs: each start is then quick
}

# wine_jp COMMAND...: runs a Wine command in the Japanese locale (the shell itself keeps its own).
wine_jp() { env LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 "$@"; }

# wine_session_private_display: starts Xvfb on a free display number and exports DISPLAY; XVFB_PID is its
# process.
wine_session_private_display() {
  local n
  for n in $(seq 90 140); do
    if [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; then continue; fi
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do
      if xdpyinfo >/dev/null 2>&1; then return 0; fi
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.1
    done
  done
  echo "no X server could be started" >&2
  return 1
}

# wine_session_end: stops what this session started.
wine_session_end() {
  if [ -n "${VOKTA_PID:-}" ] && kill -0 "$VOKTA_PID" 2>/dev/null; then kill "$VOKTA_PID"; fi
  if [ -n "${WINEPREFIX:-}" ]; then wineserver -k 2>/dev/null || true; fi
  if [ -n "${XVFB_PID:-}" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi
}

# vokta_start FOLDER: starts FOLDER/vokta.exe the way the host does; VOKTA_PID is its process.
vokta_start() {
  (cd "$1" && exec env LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 wine vokta.exe) >>"$WINE_LOG" 2>&1 &
  VOKTA_PID=$!
}

# vokta_dialog: waits for the dialog and prints its X window.
vokta_dialog() {
  local id
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name '^Vokta - ' 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then
      sleep 0.3  # let it paint
      echo "$id"
      return 0
    fi
    kill -0 "$VOKTA_PID" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# vokta_keys WINDOW KEY...: types keys into the window.
vokta_keys() {
  local id=$1
  shift
  xdotool windowfocus --sync "$id"
  xdotool key --delay 80 "$@"
}

# vokta_wait_exit: waits up to 60 s for the run to end; its exit status.
vokta_wait_exit() {
  for _ in $(seq 600); do
    if ! kill -0 "$VOKTA_PID" 2>/dev/null; then
      wait "$VOKTA_PID"
      return
    fi
    sleep 0.1
  done
  kill "$VOKTA_PID"
  return 1
}
