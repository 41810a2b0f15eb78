#!/usr/bin/env bash
# Sound in a real window, through SDL's disk audio driver (what the device is given is written to
# a file, at the device's pace): heard on the title and in the game; silent from the moment the
# mute button is clicked; silent after a restart from the title on, with the button showing the
# mute; heard again once M is pressed.
#
#   tests/e2e/mute.sh GAME_BINARY TEST_E2E_BINARY
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin mute "${1:?the game binary}" "${2:?the test_e2e binary}"
export SDL_AUDIODRIVER=disk

# The device's file holds 16-bit stereo at 44.1 kHz: 176400 bytes a second; silence is zeros.
second=176400
audio_size() { stat -c %s "$1" 2>/dev/null || echo 0; }
# The bytes that are not zero in COUNT bytes of FILE from FROM on. (dd reads just those bytes:
# a head cutting a tail short would end the tail with SIGPIPE while the device writes on.)
nonzero() { dd if="$1" bs=65536 iflag=skip_bytes,count_bytes skip="$2" count="$3" status=none | tr -d '\000' | wc -c; }
# Waits (at most LIMIT seconds) until FILE holds SIZE bytes.
until_audio() {
  local file=$1 size=$2 limit=$3
  local deadline=$((SECONDS + limit))
  while [ "$(audio_size "$file")" -lt "$size" ]; do
    [ $SECONDS -le $deadline ] || fail "the audio device wrote $(audio_size "$file") bytes of $size in ${limit} s"
    alive
    sleep 0.1
  done
}
# Waits (at most LIMIT seconds) for half a second of sound in FILE after FROM: a tenth of its bytes
# or more not zero.
until_heard() {
  local file=$1 at=$2 limit=$3 what=$4
  local deadline=$((SECONDS + limit)) half=$((second / 2))
  while [ $SECONDS -le $deadline ]; do
    alive
    while [ $((at + half)) -le "$(audio_size "$file")" ]; do
      if [ "$(nonzero "$file" "$at" "$half")" -gt $((half / 10)) ]; then
        step "heard: $what"
        return 0
      fi
      at=$((at + half))
    done
    sleep 0.2
  done
  fail "no sound within ${limit} s: $what"
}
expect_silent() {  # FILE FROM TO WHAT
  local n
  n=$(nonzero "$1" "$2" $(($3 - $2)))
  [ "$n" -eq 0 ] || fail "not silent: $4 ($n bytes of sound in $(($3 - $2)))"
  step "silent: $4 ($((($3 - $2) * 10 / second / 10)).$((($3 - $2) * 10 / second % 10)) s of audio)"
}

positions ANewPlayersWayToTheMuteButton
# A profile that exists (the title skips the fly-in) and has not yet seen the one-time help.
prime_profile "UPDATE velmora_vezur_izavur_app SET mute_sound = 0, show_onboarding = 0;"

step "the first run: sound on"
export SDL_DISKAUDIOFILE="$work/first.raw"
start_game
until_heard "$SDL_DISKAUDIOFILE" 0 20 "the title's music"
until_seen 60 looks_like menu_play
click_until menu_play 20 shows level_easy
click_until level_easy 20 shows onboarding_close
click_until onboarding_close 20 shows game_mute
until_heard "$SDL_DISKAUDIOFILE" "$(audio_size "$SDL_DISKAUDIOFILE")" 20 "the game's music"
step "a click on the mute button"
click_until game_mute 10 row_is mute_sound 1
until_seen 10 looks_like game_mute_muted
# What the device had mixed before the click may still be on its way: a quarter of a second.
from=$(($(audio_size "$SDL_DISKAUDIOFILE") + second / 4))
until_audio "$SDL_DISKAUDIOFILE" $((from + 3 * second)) 20
expect_silent "$SDL_DISKAUDIOFILE" "$from" "$(audio_size "$SDL_DISKAUDIOFILE")" "after the mute button"
stop_game
expect_row mute_sound 1 "after the first run"

step "the second run: muted from the start"
export SDL_DISKAUDIOFILE="$work/second.raw"
start_game
until_seen 60 looks_like menu_play
click_until menu_play 20 shows level_easy
click_until level_easy 20 shows game_mute_muted
to=$(audio_size "$SDL_DISKAUDIOFILE")
[ "$to" -ge $((3 * second)) ] || fail "the audio device wrote only $to bytes from the title to the game"
expect_silent "$SDL_DISKAUDIOFILE" 0 "$to" "from the title to the game"
step "M"
key_until M 10 row_is mute_sound 0
logged 'key M: gameView/mute_btn' || fail "M did not press the mute button"
until_seen 10 looks_like game_mute
until_heard "$SDL_DISKAUDIOFILE" "$to" 20 "the game's music after M"
stop_game
expect_row mute_sound 0 "after the second run"
echo "mute: 1 passed, 0 failed"
