#!/usr/bin/env bash
# What the game costs while nothing, or little, moves: the real binary and a bare SDL window of
# the same size run side by side, each under an Xvfb of its own, and the CPU each takes over the
# same interval is read from /proc. Build a Release tree first, then run
#
#   bash bench/render_idle.sh [BUILD_DIR]        (default: build-rel)
#
# For each window size (640x1136 and 1080x1920) it measures, after start-up:
#   menu, twinkle   the main menu as it is (the title's twinkle plays) vs bare SDL presenting
#                   60 frames a second
#   menu, still     the same with every timeline held (the F9 debug key) vs bare SDL asleep in
#                   SDL_WaitEvent
#   window hidden   the game's window unmapped (what minimising does on X11)
# and, from the game's debug log (VI_RENDER_DEBUG=timing), the latest frame (how long after a change its frame came)
# and the longest turn of the loop during start-up after the first frame, and the memory on the
# menu. Needs Xvfb and xdotool (scripts/setup.sh installs them).
set -euo pipefail

source "$(dirname "$0")/lib.sh"
bench_begin "${1:-build-rel}" 1
startup=${STARTUP_SECONDS:-8}
span=${MEASURE_SECONDS:-20}
hz=$(getconf CLK_TCK)

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# CPU of each given process over $span seconds, in % of one core, one line per process.
cpu() {
  local a=() b=() p
  for p in "$@"; do a+=("$(ticks "$p")"); done
  sleep "$span"
  local i=0
  for p in "$@"; do
    b=$(ticks "$p")
    awk -v d=$((b - a[i])) -v hz="$hz" -v s="$span" 'BEGIN { printf "%.1f\n", 100 * d / hz / s }'
    i=$((i + 1))
  done
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "-" }'; }
memory() {  # RSS / PSS in MB
  awk '/^Rss:/ { r = $2 } /^Pss:/ { p = $2 } END { printf "%.0f / %.0f MB", r / 1024, p / 1024 }' "/proc/$1/smaps_rollup"
}

printf '%-10s %-15s %10s %10s %8s\n' "window" "case" "game" "bare SDL" "ratio"
for size in 640x1136 1080x1920; do
  size_servers "$size"
  storage="$work/profile-$size"
  DISPLAY=":$gd" VI_RENDER_DEBUG=timing "$game" --window "$size" --storage-dir "$storage" \
    >"$work/game-$size.log" 2>&1 &
  gp=$!
  pids+=("$gp")
  DISPLAY=":$bd" "$bare" present "$w" "$h" >/dev/null 2>&1 &
  bp=$!
  pids+=("$bp")
  sleep "$startup"
  win=$(DISPLAY=":$gd" xdotool search --name "Vezur Izavur" | head -1)

  mapfile -t c < <(cpu "$gp" "$bp")
  printf '%-10s %-15s %9s%% %9s%% %8s\n' "$size" "menu, twinkle" "${c[0]}" "${c[1]}" "$(ratio "${c[0]}" "${c[1]}")"
  mem=$(memory "$gp")

  kill "$bp"
  DISPLAY=":$bd" "$bare" wait "$w" "$h" >/dev/null 2>&1 &
  bp=$!
  pids+=("$bp")
  DISPLAY=":$gd" xdotool windowfocus --sync "$win" key F9
  sleep 1
  mapfile -t c < <(cpu "$gp" "$bp")
  printf '%-10s %-15s %9s%% %9s%% %8s\n' "$size" "menu, still" "${c[0]}" "${c[1]}" "$(ratio "${c[0]}" "${c[1]}")"

  DISPLAY=":$gd" xdotool key F9 windowunmap --sync "$win"
  sleep 1
  mapfile -t c < <(cpu "$gp" "$bp")
  printf '%-10s %-15s %9s%% %9s%% %8s\n' "$size" "window hidden" "${c[0]}" "${c[1]}" "$(ratio "${c[0]}" "${c[1]}")"

  log="$storage/debug.log"
  grep -q "timelines held" "$log" || echo "  (the F9 key did not reach the game: 'menu, still' is not still)"
  # Start-up: the seconds before the measuring began, the first frame (second 1) left out.
  awk -v last="$startup" -v size="$size" '/render timing: second/ {
      n = $5 + 0
      if (n >= 2 && n <= last) { l = $18 + 0; t = $14 + 0; if (l > late) late = l; if (t > turn) turn = t }
    } END { printf "%s start-up after the first frame: longest turn of the loop %d ms, latest frame %d ms (from the turn that found a change to the frame that showed it)\n", size, turn, late }' "$log"
  echo "$size memory on the menu (RSS / PSS): $mem"
  kill "$gp" "$bp" 2>/dev/null || true
done
