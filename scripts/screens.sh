#!/usr/bin/env bash
# Draws docs/screens/ again, every picture from the game itself:
#   - each script of docs/screens/scripts/ played by the real binary in its scripted mode
#     (headless, on the virtual clock, --seed 7), each in a fresh storage folder, writing its
#     numbered shots (01_splash.png ...). A script NAME.txt with a NAME.sql beside it first
#     starts the game once (prime.txt) so that a profile exists, then the .sql is applied to it
#     with sqlite3 (a player with gems, or with every lifeline). A line "# window: WxH" in a
#     script sets the window's size (default 640x1136).
#   - the screenshot tests (ctest -R 'Screenshots\.'), which draw the contact sheets and the
#     states a test sets up directly.
#
#   bash scripts/screens.sh              builds ./build first
#   bash scripts/screens.sh BUILD_DIR    uses a build folder as it is
#   bash scripts/screens.sh --check BUILD_DIR   only plays the scripts through, writing nothing
#                                        (a CTest: the scripts still reach every screen)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
check=0
if [ "${1:-}" = --check ]; then
  check=1
  shift
fi
if [ $# -ge 1 ]; then
  build="$1"
else
  build=build
  bash scripts/build.sh >/dev/null
fi
bin="$build/vezur-izavur"
[ -x "$bin" ] || { echo "screens: no $bin; build first" >&2; exit 2; }
out="$root/docs/screens"
[ $check = 1 ] && out=""
scripts="$root/docs/screens/scripts"
[ -n "$out" ] && mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

play() {  # play SCRIPT STORAGE WINDOW [SHOTS]
  local args=(--headless --seed 7 --window "$3" --script "$1" --storage-dir "$2")
  if [ $# -ge 4 ] && [ -n "$4" ]; then args+=(--screenshots "$4"); fi
  if ! "$bin" "${args[@]}" >"$work/log" 2>&1; then
    grep -v '^script: wrote' "$work/log" >&2
    echo "screens: $(basename "$1") did not play through" >&2
    exit 1
  fi
}

for script in "$scripts"/[0-9]*.txt; do
  name="$(basename "$script" .txt)"
  window="$(sed -n 's/^# window: *\([0-9]*x[0-9]*\).*/\1/p' "$script" | head -1)"
  window="${window:-640x1136}"
  storage="$work/$name"
  mkdir -p "$storage"
  if [ -f "$scripts/$name.sql" ]; then
    play "$scripts/prime.txt" "$storage" "$window"
    sqlite3 "$storage/VM_Vezur_Izavur_App.db" <"$scripts/$name.sql"
  fi
  play "$script" "$storage" "$window" "$out"
  echo "screens: $name: $(grep -c '^script: wrote' "$work/log" || true) pictures"
done
[ $check = 1 ] && { echo "screens: every script played through"; exit 0; }

VI_SCREENSHOTS_DIR="$out" ctest --test-dir "$build" -R 'Screenshots\.' -j4 --output-on-failure >"$work/ctest" 2>&1 ||
  { cat "$work/ctest" >&2; echo "screens: a screenshot test failed" >&2; exit 1; }
echo "screens: the screenshot tests: $(grep 'tests passed' "$work/ctest")"
echo "screens: docs/screens holds $(ls "$out"/*.png | wc -l) pictures"
