#!/usr/bin/env bash
# The real window on a virtual X display: moved and resized, it comes back at that place and size
# the next time; a window.txt that is broken, hostile or too small is ignored (the default size
# centred); F11, pressed on the window, turns full screen on and off (a virtual display without a
# window manager does not resize a full-screen window, so the game's own word for it is read from
# its debug log, and the window is checked to be back in its place).
#
#   xvfb-run -a -s "-screen 0 1280x1280x24" tests/app/window_memory.sh BINARY
#
# Every wait is a bounded poll.
set -euo pipefail

bin=${1:?the game binary}
work=$(mktemp -d "${TMPDIR:-/tmp}/vezur-window.XXXXXX")
storage="$work/storage"
mkdir -p "$storage"
printf 'wait 600000\n' >"$work/stay.txt"
pid=""
finish() {
  local rc=$?
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  [ $rc -ne 0 ] && [ -f "$storage/debug.log" ] && tail -n 15 "$storage/debug.log" >&2
  rm -rf "$work"
}
trap finish EXIT
fail() { echo "window: $*" >&2; exit 1; }
[ -n "${DISPLAY:-}" ] || fail "no DISPLAY: run me under xvfb-run"

# Starts the game (in a window that stays until it is told to close) and finds its window.
start() {
  "$bin" --storage-dir "$storage" --script "$work/stay.txt" "$@" >"$work/out.log" 2>&1 &
  pid=$!
  wid=""
  for _ in $(seq 300); do
    wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1 || true)
    [ -n "$wid" ] && xdotool getwindowgeometry "$wid" >/dev/null 2>&1 && break
    sleep 0.1
  done
  [ -n "$wid" ] || fail "the game's window never came"
}
# SIGTERM is a closed window to SDL: the game ends as a player's close would.
stop() {
  kill -TERM "$pid"
  for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "the game did not close"
  wait "$pid" || true
  pid=""
}
geometry() { xdotool getwindowgeometry "$wid" | awk '/Position/ {split($2, p, ","); x = p[1]; y = p[2]} /Geometry/ {print x, y, $2}'; }
expect_geometry() {  # WANT: "x y WxH"
  local got=""
  for _ in $(seq 300); do
    got=$(geometry)
    [ "$got" = "$1" ] && return 0
    sleep 0.1
  done
  fail "the window is at '$got', not '$1' ($2)"
}

# 1. Moved and resized, then closed: the file holds the place and the size.
start
xdotool windowmove "$wid" 100 60
xdotool windowsize "$wid" 500 900
expect_geometry "100 60 500x900" "moved and resized"
stop
grep -qx 'width=500' "$storage/window.txt" || fail "window.txt: $(cat "$storage/window.txt")"
grep -qx 'height=900' "$storage/window.txt" || fail "window.txt: $(cat "$storage/window.txt")"

# 2. The next start comes back there.
start
expect_geometry "100 60 500x900" "the remembered place and size"
# 3. F11: the whole screen, then the window again.
key() { xdotool windowfocus --sync "$wid" && xdotool key "$1"; }
logged() {
  for _ in $(seq 300); do grep -q "$1" "$storage/debug.log" && return 0; sleep 0.1; done
  fail "the debug log never said '$1'"
}
key F11
logged 'key F11: full screen on$'
key F11
logged 'key F11: full screen off$'
expect_geometry "100 60 500x900" "back from full screen"
stop

# 4. A broken, a hostile and a too small file each give the default window, centred.
for bad in 'width=500' 'x=1\ny=2\nwidth=99999\nheight=900' 'x=1\ny=2\nwidth=100\nheight=100' \
           "$(head -c 3000 /dev/urandom | base64)"; do
  printf "$bad\n" >"$storage/window.txt"
  start
  expect_geometry "320 72 640x1136" "a window.txt holding '${bad:0:30}'"
  stop
done

echo "window: 1 passed, 0 failed"
