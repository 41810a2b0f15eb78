# What the real-window tests share; each test sources it:
#
#   source "$(dirname "$0")/lib.sh"
#   e2e_begin NAME GAME_BINARY POSITIONS_BINARY
#
# Each test has a virtual X server of its own (Xvfb picks a free display and says which on
# -displayfd), a storage folder of its own, and the places and looks of the buttons it clicks
# from the game itself: POSITIONS_BINARY is test_e2e, whose ButtonPositions walks write, for the
# window size used, each button's centre in window pixels, its box and the colours at nine points
# of the box (tests/e2e/button_positions_test.cpp). Clicks are real pointer clicks and keys real
# key presses (xdotool, through the X server); every wait is a poll with a bound, of the window's
# pixels, the debug log or the profile row.
#
# VI_E2E_VERBOSE=1 prints how far each look checked was from the noted one.
# A failed test keeps its folder (the debug log, the game's output, the last grab as PNG) and
# says where it is.

e2e_window=640x1136
e2e_grab_ms=0

e2e_begin() {
  e2e_name=${1:?test name}
  bin=${2:?the game binary}
  positions_bin=${3:?the test_e2e binary}
  work=$(mktemp -d "${TMPDIR:-/tmp}/vezur-$e2e_name.XXXXXX")
  storage="$work/storage"
  buttons="$work/buttons.txt"
  shot="$work/now.xwd"
  mkdir -p "$storage"
  game_pid=""
  xvfb_pid=""
  trap e2e_finish EXIT
  # A command that fails outside a check says which, before the test ends on it.
  set -E
  trap 'echo "$e2e_name: line $LINENO failed: $BASH_COMMAND" >&2' ERR
  for tool in Xvfb xdotool xwd xprop convert identify od sqlite3; do
    command -v "$tool" >/dev/null || fail "$tool is missing (bash scripts/setup.sh installs it)"
  done
  e2e_xvfb
}

e2e_finish() {
  local rc=$?
  if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then kill -KILL "$game_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then kill "$xvfb_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  if [ $rc -ne 0 ]; then
    [ -f "$shot" ] && convert "xwd:$shot" "$work/last_grab.png" 2>/dev/null || true
    rm -f "$shot" "$work"/*.raw
    echo "$e2e_name: FAILED; the debug log, the game's output and the last grab are in $work" >&2
    [ -f "$storage/debug.log" ] && tail -n 25 "$storage/debug.log" >&2
  else
    rm -rf "$work"
  fi
}

fail() { echo "$e2e_name: $*" >&2; exit 1; }
step() { echo "$e2e_name: [${SECONDS} s] $*"; }

# A virtual X server of our own, on whichever display is free.
e2e_xvfb() {
  Xvfb -displayfd 3 -screen 0 1280x1280x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local n
  for _ in $(seq 1 200); do  # up to 20 s
    n=$(head -n 1 "$work/display" 2>/dev/null || true)
    [ -n "$n" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    sleep 0.1
  done
  [ -n "$n" ] || fail "Xvfb named no display within 20 s"
  export DISPLAY=":$n"
  unset XAUTHORITY
}

# --- the game's own word on where its buttons are ---------------------------------------------------

# Runs one ButtonPositions walk (a test name of button_positions_test.cpp) for our window size.
# The walk draws with pixman, as a window without a graphics chip does, so that the looks it
# writes are composed the same way as the window's (edges of art scaled to a fraction of a pixel
# come out a little differently through SDL's blitters).
positions() {
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy VI_RENDERER=pixman VI_E2E_BUTTONS="$buttons" VI_E2E_WINDOW="$e2e_window" \
    "$positions_bin" --gtest_filter="ButtonPositions.$1" >"$work/positions.log" 2>&1 ||
    fail "the button positions could not be taken: $(tail -n 20 "$work/positions.log")"
  grep -q "1 test.*ran" "$work/positions.log" || fail "no ButtonPositions.$1 ran"
}

# The line noted for NAME (the last one, when a walk noted it twice).
noted() {
  local line
  line=$(awk -v n="$1" '$1 == n { l = $0 } END { print l }' "$buttons")
  [ -n "$line" ] || fail "the game noted no place for '$1'"
  echo "$line"
}

# --- the game in its window ------------------------------------------------------------------------

# A profile to start from: the game starts once headless, so that its row exists, and SQL is then
# applied to it.
prime_profile() {
  printf 'until menuView/play_btn 30000\n' >"$work/prime.txt"
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$bin" --headless --seed 7 --script "$work/prime.txt" \
    --storage-dir "$storage" >"$work/prime.out" 2>&1 || fail "the profile could not be made: $(cat "$work/prime.out")"
  sql "$1"
}

start_game() {
  "$bin" --window "$e2e_window" --storage-dir "$storage" --seed 7 "$@" >>"$work/game.out" 2>&1 &
  game_pid=$!
  wid=""
  for _ in $(seq 1 300); do  # up to 30 s
    wid=$(xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null | head -n 1 || true)
    [ -n "$wid" ] && xdotool getwindowgeometry "$wid" >/dev/null 2>&1 && break
    wid=""
    kill -0 "$game_pid" 2>/dev/null || fail "the game exited before showing a window: $(tail -n 5 "$work/game.out")"
    sleep 0.1
  done
  [ -n "$wid" ] || fail "no game window appeared in 30 s"
  local geometry
  geometry=$(xdotool getwindowgeometry "$wid" | awk '/Geometry/ { print $2 }')
  [ "$geometry" = "$e2e_window" ] || fail "the window is $geometry, not $e2e_window"
  step "the game's window $wid is up"
}

# SIGTERM is a closed window to SDL: the game closes as a player's close would, its queued
# profile writes landing first.
stop_game() {
  kill -TERM "$game_pid"
  for _ in $(seq 1 200); do  # up to 20 s
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$game_pid" 2>/dev/null && fail "the game did not close"
  wait "$game_pid" || fail "the game exited with an error: $(tail -n 5 "$work/game.out")"
  game_pid=""
  step "the game closed"
}

alive() { kill -0 "$game_pid" 2>/dev/null || fail "the game exited: $(tail -n 5 "$work/game.out")"; }

# A real click at the button's centre (no --sync: it waits for the pointer to move, forever
# when it is already there).
click() {
  local line
  line=$(noted "$1")
  set -- $line
  xdotool mousemove --window "$wid" "$2" "$3" click 1
}

# A real key press, into the focused game window.
key() {
  timeout 5 xdotool windowfocus --sync "$wid" 2>/dev/null || true
  xdotool key "$1"
}

# --- what is seen ------------------------------------------------------------------------------------

grab() { xwd -id "$wid" -silent -out "$shot" 2>/dev/null; }

# Whether the last grab shows LOOK (a noted name) over its box: at each of its nine points the
# colour (the mean of 5 x 5 pixels, as the game's walk took it) within 60 of the noted one,
# counting the three channels' differences together. The largest difference is left in
# $e2e_distance, for the failure messages.
e2e_distance=""
looks_like() {
  local line
  line=$(noted "$1")
  set -- $line
  local left=$4 top=$5 width=$6 height=$7
  e2e_distance=$(convert "xwd:$shot" -crop "${width}x${height}+${left}+${top}" +repage -depth 8 rgb:- 2>/dev/null |
    od -An -v -tu1 |
    awk -v w="$width" -v h="$height" -v want="${line}" '
      { for (i = 1; i <= NF; i++) px[n++] = $i }
      END {
        if (n < w * h * 3) { print 9999; exit }
        split(want, e, " ")
        k = 8; split("30 50 70", f, " "); worst = 0
        for (a = 1; a <= 3; a++) for (b = 1; b <= 3; b++) {
          cx = int(w * f[b] / 100); cy = int(h * f[a] / 100)
          d = 0
          for (c = 0; c < 3; c++) {
            s = 0
            for (dy = -2; dy <= 2; dy++) for (dx = -2; dx <= 2; dx++) s += px[((cy + dy) * w + cx + dx) * 3 + c]
            x = int(s / 25) - e[k + c]; d += x < 0 ? -x : x
          }
          k += 3
          if (d > worst) worst = d
        }
        print worst
      }')
  [ -n "${VI_E2E_VERBOSE:-}" ] && echo "$e2e_name:   look $1: off by $e2e_distance" >&2
  [ -n "$e2e_distance" ] && [ "$e2e_distance" -le 60 ]
}
looks_unlike() { ! looks_like "$1"; }

# Polls (at most LIMIT seconds) until the check named by the rest holds in a fresh grab.
until_seen() {
  local limit=$1
  shift
  local deadline=$((SECONDS + limit))
  e2e_distance=""
  while [ $SECONDS -le $deadline ]; do
    alive
    if grab && "$@"; then return 0; fi
    sleep 0.1
  done
  fail "not seen within ${limit} s: $* (the last grab was off by ${e2e_distance:-?} at its worst point)"
}

# Does ACTION (a command and its words, ended by --) until the check named by the rest holds,
# giving each try 2 s to take, for at most LIMIT seconds; fails (returns 1) if it never does.
act_until() {
  local limit=$1
  shift
  local action=()
  while [ "$1" != "--" ]; do
    action+=("$1")
    shift
  done
  shift
  local deadline=$((SECONDS + limit)) wait_until
  while [ $SECONDS -le $deadline ]; do
    alive
    "${action[@]}"
    wait_until=$((SECONDS + 2))
    while [ $SECONDS -le $wait_until ]; do
      if "$@"; then return 0; fi
      sleep 0.1
    done
  done
  return 1
}

# Clicks the button until the check named by the rest holds (a click that came a frame before
# the button was armed, or under a card still sliding away, is clicked again, as a player would),
# for at most LIMIT seconds.
click_until() {
  local name=$1 limit=$2
  shift 2
  e2e_distance=""
  act_until "$limit" click "$name" -- "$@" ||
    fail "clicks on $name did not lead to: $* (the last grab was off by ${e2e_distance:-?} at its worst point)"
}
# The same for a key.
key_until() {
  local k=$1 limit=$2
  shift 2
  act_until "$limit" key "$k" -- "$@" || fail "pressing $k did not lead to: $*"
}
# For the checks of click_until: a fresh grab shows (or no longer shows) a look.
shows() { grab && looks_like "$1"; }
hides() { grab && looks_unlike "$1"; }

# Whether the window's icon, as the X server holds it for the task bar (_NET_WM_ICON), is the
# PNG: its size, and the colour at its centre within 2 in each channel.
window_icon_is() {
  local png=$1 size want got
  size=$(identify -format "%w %h" "$png") || return 1
  set -- $size
  local w=$1 h=$2 cx=$(($1 / 2)) cy=$(($2 / 2))
  want=$(convert "$png" -format "%[fx:int(255*p{$cx,$cy}.a+0.5)] %[fx:int(255*p{$cx,$cy}.r+0.5)] %[fx:int(255*p{$cx,$cy}.g+0.5)] %[fx:int(255*p{$cx,$cy}.b+0.5)]" info:) || return 1
  got=$(xprop -id "$wid" -notype -f _NET_WM_ICON 32c _NET_WM_ICON 2>/dev/null | sed 's/^[^=]*= *//' | tr -d ' ' | tr ',' '\n' |
    awk -v w="$w" -v h="$h" -v at=$((3 + cy * w + cx)) 'NR == 1 && $1 != w { exit } NR == 2 && $1 != h { exit }
      NR == at { v = $1; printf "%d %d %d %d\n", int(v / 16777216) % 256, int(v / 65536) % 256, int(v / 256) % 256, v % 256 }')
  [ -n "$got" ] || return 1
  awk -v a="$want" -v b="$got" 'BEGIN { split(a, x, " "); split(b, y, " ");
    for (i = 1; i <= 4; i++) { d = x[i] - y[i]; if (d > 2 || d < -2) exit 1 } }'
}

# Polls (at most LIMIT seconds) until the check named by the rest holds.
until_holds() {
  local limit=$1
  shift
  local deadline=$((SECONDS + limit))
  while [ $SECONDS -le $deadline ]; do
    "$@" && return 0
    sleep 0.1
  done
  fail "not so within ${limit} s: $*"
}

# --- the debug log and the profile -------------------------------------------------------------------

# How many lines of the debug log match the pattern (grep -E).
log_count() { grep -cE "$1" "$storage/debug.log" 2>/dev/null || true; }
# Whether at least COUNT lines match.
logged() { [ "$(log_count "$1")" -ge "${2:-1}" ]; }
until_logged() {
  local limit=$1 pattern=$2 count=${3:-1}
  local deadline=$((SECONDS + limit))
  while [ $SECONDS -le $deadline ]; do
    logged "$pattern" "$count" && return 0
    sleep 0.1
  done
  fail "the debug log did not say '$pattern' ($count times) within ${limit} s"
}

db() { echo "$storage/VM_Vezur_Izavur_App.db"; }
sql() { sqlite3 -cmd ".timeout 5000" "$(db)" "$1"; }
# The profile row's columns, as "a|b|c".
row() { sql "SELECT $1 FROM velmora_vezur_izavur_app;"; }
row_is() { [ "$(row "$1")" = "$2" ]; }
until_row() {
  local limit=$1 columns=$2 want=$3
  local deadline=$((SECONDS + limit))
  while [ $SECONDS -le $deadline ]; do
    row_is "$columns" "$want" && return 0
    sleep 0.1
  done
  fail "the profile's $columns is '$(row "$columns")', not '$want', after ${limit} s"
}
expect_row() { row_is "$1" "$2" || fail "${3:-the profile}: $1 is '$(row "$1")', not '$2'"; }
