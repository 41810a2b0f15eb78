#!/usr/bin/env bash
# The game as a new player meets it, in a real window on a virtual X display: the splash, the
# loader, Zibbo's fly-in and the main menu, a click on Play, Zibbo's take-off, the level card and
# a click on Easy, the first question with the one-time Bible help over it, closed with a click,
# answers clicked until the game is over, the end screen and its Play again back to the level card;
# then the profile database the run left behind, and a second run on it: the title without the
# fly-in, the Shop button, the shop, and its Play back to the title's level card. Clicks land at points of the 640 x 1136 design frame, turned
# into screen points from the window's geometry the way the game lays itself out.
#
#   tests/e2e/title_to_game.sh BINARY [DATA_DIR]
#
# Run it under a display of its own: tests/e2e/xvfb.sh bash tests/e2e/title_to_game.sh BINARY
# Every wait is a bounded poll for something to appear on screen or on disk.
set -euo pipefail

bin=${1:?the game binary}
data=${2:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/vezur-e2e.XXXXXX")
shots="$work/shots"
mkdir -p "$shots"
game_pid=""

finish() {
  local rc=$?
  if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then kill "$game_pid" 2>/dev/null || true; fi
  if [ $rc -ne 0 ]; then
    echo "e2e: FAILED; screenshots and the debug log are in $work" >&2
    [ -f "$work/storage/debug.log" ] && tail -n 20 "$work/storage/debug.log" >&2
  else
    # VI_E2E_SHOTS=DIR keeps the pictures of a passing run, for looking at.
    if [ -n "${VI_E2E_SHOTS:-}" ]; then mkdir -p "$VI_E2E_SHOTS" && cp "$shots"/*.png "$VI_E2E_SHOTS"/; fi
    rm -rf "$work"
  fi
}
trap finish EXIT

fail() { echo "e2e: $*" >&2; exit 1; }
step() { echo "e2e: [${SECONDS} s] $*"; }

[ -n "${DISPLAY:-}" ] || fail "no DISPLAY: run me under tests/e2e/xvfb.sh"
for tool in xdotool xwd convert sqlite3; do
  command -v "$tool" >/dev/null || fail "$tool is missing (bash scripts/setup.sh installs it)"
done

# Starts the game on the profile in $work/storage and finds its window and the design frame in it.
start_game() {
  local args=(--window 640x1136 --storage-dir "$work/storage" --seed 7)
  [ -n "$data" ] && args+=(--data-dir "$data")
  "$bin" "${args[@]}" >>"$work/game.out" 2>&1 &
  game_pid=$!
  wid=""
  for _ in $(seq 1 150); do  # up to 30 s
    wid=$(xdotool search --onlyvisible --name '^Vezur Izavur$' 2>/dev/null | head -n 1 || true)
    [ -n "$wid" ] && break
    kill -0 "$game_pid" 2>/dev/null || fail "the game exited before showing a window: $(cat "$work/game.out")"
    sleep 0.2
  done
  [ -n "$wid" ] || fail "no game window appeared in 30 s"
  eval "$(xdotool getwindowgeometry --shell "$wid")"  # X Y WIDTH HEIGHT
  step "window $wid at $X,$Y, ${WIDTH}x${HEIGHT}"
}

# No window manager runs here to ask the window to close, so the game gets the request the
# system sends at log-out, which it handles the same way (its queued profile writes land first).
stop_game() {
  step "closing the game"
  kill -TERM "$game_pid"
  for _ in $(seq 1 100); do  # up to 20 s for the queued profile writes
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.2
  done
  if kill -0 "$game_pid" 2>/dev/null; then fail "the game did not close"; fi
  wait "$game_pid" || fail "the game exited with an error: $(tail -n 5 "$work/game.out")"
  game_pid=""
}

# A design-frame point in the window: the frame fills the window's height, centred across it.
to_window() {
  awk -v px="$1" -v py="$2" -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
    s = h / 1136; cx = w / 2 - 320 * s;
    printf "%d %d\n", cx + px * s, py * s }'
}

# Grabs are raw dumps of the game's window (no encoding), cheap enough to catch the splash on a
# loaded machine; a PNG is written only for the pictures kept.
shot="$shots/now.xwd"
grab() { xwd -id "$wid" -silent -out "$shot" 2>/dev/null; }
keep() { convert "xwd:$shot" "$shots/$1.png" 2>/dev/null || true; }
# "r g b" of a design-frame point in the last grab
rgb() {
  local wx wy
  read -r wx wy < <(to_window "$1" "$2")
  convert "xwd:$shot[1x1+$wx+$wy]" -format "%[fx:int(255*p{0,0}.r)] %[fx:int(255*p{0,0}.g)] %[fx:int(255*p{0,0}.b)]" info:
}
# Polls (at most $1 seconds) until the check named by the rest holds on screen.
until_seen() {
  local limit=$1; shift
  local deadline=$((SECONDS + limit))
  while [ $SECONDS -le $deadline ]; do
    kill -0 "$game_pid" 2>/dev/null || fail "the game exited while waiting for: $*"
    if grab && "$@"; then return 0; fi
    sleep 0.05
  done
  keep timeout
  fail "not seen within ${limit} s: $*"
}
click() {
  local wx wy
  read -r wx wy < <(to_window "$1" "$2")
  # (no --sync: it waits for the pointer to move, forever when it is already there)
  xdotool mousemove --window "$wid" "$wx" "$wy" click 1
}

# --- what the screens look like at a few points ------------------------------------------------
splash_card() { read -r r g b < <(rgb 160 400); [ $((r + g + b)) -gt 700 ]; }
loader_logo() { read -r r g b < <(rgb 320 420); [ "$r" -gt 220 ] && [ "$g" -gt 180 ] && [ "$b" -lt 170 ]; }
play_green() { read -r r g b < <(rgb 420 940); [ "$g" -gt 150 ] && [ "$g" -gt $((r + 40)) ] && [ "$g" -gt $((b + 40)) ]; }
play_gone() { ! play_green; }
# Zibbo's body, where he stands on the title: silver-blue; the night sky is dark.
zibbo_there() { read -r r g b < <(rgb 320 712); [ "$r" -gt 150 ] && [ "$b" -gt 200 ]; }
zibbo_gone() { read -r r g b < <(rgb 320 712); [ "$r" -lt 100 ]; }
# The title's gold star over the book, at full strength (the title has faded in).
title_up() { read -r r g b < <(rgb 330 120); [ "$r" -ge 250 ] && [ "$g" -ge 185 ] && [ "$g" -le 200 ] && [ "$b" -le 70 ]; }
# Watches the title until the Play button is in, and says for how long (ms) it stood there without
# Zibbo at his spot: most of the fly-in for a new player, next to nothing when it is skipped.
title_without_zibbo_ms() {
  local first="" last="" deadline=$((SECONDS + 60))
  while [ $SECONDS -le $deadline ]; do
    kill -0 "$game_pid" 2>/dev/null || fail "the game exited on the title"
    if grab; then
      if title_up && ! zibbo_there; then
        [ -n "$first" ] || first=$EPOCHREALTIME
        last=$EPOCHREALTIME
      fi
      play_green && break
    fi
    sleep 0.05
  done
  play_green || fail "the Play button never came in"
  [ -n "$first" ] || { echo 0; return; }
  awk -v a="$first" -v b="$last" 'BEGIN { printf "%d\n", (b - a) * 1000 }'
}
# The level card: parchment, and the red Hard choice on it.
level_card() {
  read -r r g b < <(rgb 60 300); [ "$r" -gt 240 ] && [ "$g" -gt 235 ] && [ "$b" -gt 220 ] || return 1
  read -r r g b < <(rgb 320 880); [ "$r" -gt 200 ] && [ "$g" -lt 150 ]
}
level_card_gone() { ! level_card; }
# The onboarding help: its ribbon and its close button.
help_up() {
  # the purple ribbon (redder than the blue sky) ...
  read -r r g b < <(rgb 170 520); [ "$b" -gt 190 ] && [ "$r" -gt 110 ] && [ "$r" -gt $((g + 25)) ] || return 1
  # ... and the red close button beside it
  read -r r g b < <(rgb 560 500); [ "$r" -gt 200 ] && [ "$g" -lt 130 ]
}
help_gone() { ! help_up; }
# The first answer's pill: white while it waits for a tap, green or red once judged (and an
# empty slot while the board is cleared for the next question).
answer_waiting() { read -r r g b < <(rgb 540 585); [ "$r" -gt 225 ] && [ "$g" -gt 225 ] && [ "$b" -gt 225 ]; }
answer_judged() { ! answer_waiting; }
# The first heart of the lives: red while a life is left.
a_life_left() { read -r r g b < <(rgb 238 142); [ "$r" -gt 180 ] && [ "$g" -lt 140 ]; }
no_life_left() { ! a_life_left; }
# The end screen: its gold ribbon and the green Play again button.
end_screen() {
  read -r r g b < <(rgb 320 150); [ "$r" -gt 230 ] && [ "$g" -gt 140 ] && [ "$g" -lt 215 ] && [ "$b" -lt 110 ] || return 1
  read -r r g b < <(rgb 500 790); [ "$g" -gt 160 ] && [ "$g" -gt $((r + 50)) ] && [ "$g" -gt $((b + 50)) ]
}
end_screen_gone() { ! end_screen; }
# The shop: its teal gem panel at the top and the parchment of its first row.
shop_screen() {
  read -r r g b < <(rgb 443 121); [ "$g" -gt 190 ] && [ "$b" -gt 180 ] && [ "$r" -lt 170 ] || return 1
  read -r r g b < <(rgb 90 244); [ "$r" -gt 240 ] && [ "$g" -gt 235 ] && [ "$b" -gt 220 ]
}
shop_screen_gone() { ! shop_screen; }

# Clicks a design-frame point until the check named by the rest holds (a click that came a frame
# before the button was armed is clicked again, as a player would).
click_until() {
  local px=$1 py=$2; shift 2
  local deadline
  for _ in 1 2 3 4 5; do
    click "$px" "$py"; echo "e2e:   [${SECONDS} s] click at $px,$py"
    deadline=$((SECONDS + 2))
    while [ $SECONDS -le $deadline ]; do
      if grab && "$@"; then return 0; fi
      sleep 0.1
    done
  done
  keep timeout
  fail "clicks at $px,$py did not lead to: $*"
}

# --- a new player's first run ----------------------------------------------------------------------
start_game
step "splash"
until_seen 30 splash_card
keep 1_splash
step "loader"
until_seen 30 loader_logo
step "Zibbo flies in and the main menu comes up"
waited=$(title_without_zibbo_ms)
[ "$waited" -ge 3000 ] || fail "the title stood without Zibbo for only $waited ms: no fly-in?"
zibbo_there || fail "Zibbo is not on his spot when the buttons come in"
keep 2_menu
step "the title waited $waited ms for Zibbo to fly in"

step "Play"
click_until 320 918 play_gone
step "Zibbo takes off"
until_seen 20 zibbo_gone
step "the level card"
until_seen 20 level_card
keep 3_level_card
step "Easy"
click_until 320 460 level_card_gone
step "the first question, and the Bible help over it after two ticks of the clock"
until_seen 30 help_up
keep 4_onboarding
step "closing the help"
click_until 532 489 help_gone
until_seen 10 answer_waiting
keep 5_question
step "an answer"
click_until 320 592 answer_judged
keep 6_judged
# Always the first answer: some are wrong, and four wrong ones end the game (the shuffle is fixed
# by --seed, so the run is the same every time).
step "answering on to the end of the game"
questions=1
while a_life_left; do
  [ $questions -lt 60 ] || fail "still lives left after $questions questions"
  until_seen 15 answer_waiting
  grab; no_life_left && break
  click_until 320 592 answer_judged
  questions=$((questions + 1))
done
until_seen 10 no_life_left
step "game over after $questions questions: the end screen"
until_seen 20 end_screen
keep 7_end_screen
step "Play again: back to the level card"
click_until 320 791 end_screen_gone
until_seen 20 level_card
keep 8_level_card_again

stop_game

# --- the profile on disk ---------------------------------------------------------------------------
db="$work/storage/VM_Vezur_Izavur_App.db"
[ -f "$db" ] || fail "no profile database in the storage folder"
rows=$(sqlite3 "$db" "SELECT count(*) FROM velmora_vezur_izavur_app;")
[ "$rows" = "1" ] || fail "the profile table holds $rows rows, not 1"
onboarding=$(sqlite3 "$db" "SELECT show_onboarding FROM velmora_vezur_izavur_app;")
[ "$onboarding" = "1" ] || fail "the help was shown, but the profile's onboarding value is $onboarding"
step "profile saved: 1 row, the help marked as seen"

# --- the next run: the profile is read back, so Zibbo's fly-in is skipped; then the shop ----------
start_game
step "the title again, Zibbo already standing"
waited=$(title_without_zibbo_ms)
[ "$waited" -lt 1000 ] || fail "the title stood $waited ms without Zibbo: the fly-in was not skipped"
zibbo_there || fail "Zibbo is not on his spot when the buttons come in"
keep 9_title_skip
step "the title stood $waited ms without Zibbo"
step "Shop"
click_until 320 1046 shop_screen
keep 10_shop
step "the shop's Play: back to the title and the level card"
click_until 320 945 shop_screen_gone
until_seen 20 level_card
keep 11_level_card_after_shop
stop_game
rows=$(sqlite3 "$db" "SELECT count(*) FROM velmora_vezur_izavur_app;")
[ "$rows" = "1" ] || fail "after the second run the profile table holds $rows rows, not 1"
echo "e2e: 1 passed, 0 failed"
