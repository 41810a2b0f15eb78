#!/usr/bin/env bash
# Every scripted benchmark of the real binary, each figure printed beside its limit with the
# ratio (figure / limit: at most 1 meets it). Build a Release tree first, then run
#
#   bash bench/run.sh [BUILD_DIR]          (default: build-rel)
#
# What it does, at 640x1136 and at 1080x1920, each under an Xvfb of its own (software OpenGL,
# what a machine without a graphics chip has):
#   - plays bench/game/game.txt in a window on the real clock (a returning player, see
#     bench/game/profile.sql: title, a question left running, the pause card left waiting, the
#     Bible pop-up, the shock, the freeze and the call, the rest of the game, the end screen and
#     the shop) with the measuring log (VI_PERF_LOG) on, and plays it again with the draw record
#     (VI_PERF_RECORD) on, apart, since recording costs the loop thread what it writes;
#   - replays the recorded draws in a bare SDL program (bench_bare_sdl replay): the same
#     textures, copies and clips at the same times, SDL alone, which is the limit of the frame
#     cost ratio;
#   - measures a bare SDL window of the same kind for its memory.
# Then, headless on the virtual clock at 640x1136, it plays GAMES (default 100) consecutive
# games and compares the resident memory after the fifth with that after the last.
#
# QUICK=1 only plays the scripts through, headless on the virtual clock (the whole game, and 3
# games in a row), and checks that every mark the report reads is written: the CTest that keeps
# these scripts working, in seconds. Needs Xvfb and sqlite3 (scripts/setup.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source bench/lib.sh
bench_begin "${1:-build-rel}" 2
quick=${QUICK:-0}
games=${GAMES:-100}
sizes=${SIZES:-"640x1136 1080x1920"}  # SIZES=640x1136: one size only
if [ "$quick" = 1 ]; then
  games=3
  sizes=""
fi
command -v sqlite3 >/dev/null || { echo "bench: needs sqlite3" >&2; exit 2; }
if [ "$quick" != 1 ]; then command -v Xvfb >/dev/null || { echo "bench: needs Xvfb" >&2; exit 2; }; fi

# BENCH_KEEP=DIR keeps the measuring logs and debug logs there.
keep() { [ -n "${BENCH_KEEP:-}" ] && mkdir -p "$BENCH_KEEP" && cp "$@" "$BENCH_KEEP/" 2>/dev/null || true; }
export SDL_AUDIODRIVER=dummy

# A returning player's profile in a fresh folder.
prime() {
  mkdir -p "$1"
  SDL_VIDEODRIVER=offscreen "$game" --headless --seed 7 --window 640x1136 --script docs/screens/scripts/prime.txt \
    --storage-dir "$1" >"$work/prime.log" 2>&1 || { cat "$work/prime.log" >&2; exit 1; }
  sqlite3 "$1/VM_Vezur_Izavur_App.db" <bench/game/profile.sql
}
judge() {  # judge NAME FIGURE LIMIT UNIT: one line, figure beside limit, ratio, and a verdict
  awk -v n="$1" -v f="$2" -v l="$3" -v u="$4" -v q="$quick" 'BEGIN {
    r = l > 0 ? f / l : 0
    v = q == 1 ? "" : (r <= 1 ? "meets" : "MISSES")
    printf "  %-46s %10.2f %-3s limit %8.2f %-3s ratio %5.2f  %s\n", n, f, u, l, u, r, v
  }'
}
# Percentile P (0-100) of the numbers in a file, one a line.
pct() { sort -n "$1" | awk -v p="$2" '{ v[NR] = $1 } END { if (NR == 0) { print 0; exit } i = int((NR - 1) * p / 100 + 0.5) + 1; print v[i] }'; }

echo "bench: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), $(date -u +%FT%TZ)"
if [ "$quick" = 1 ]; then
  storage="$work/profile-quick"
  prime "$storage"
  SDL_VIDEODRIVER=offscreen VI_RENDERER=pixman VI_PERF_LOG="$work/quick.log" "$game" --headless --seed 7 \
    --window 640x1136 --script bench/game/game.txt --storage-dir "$storage" >"$work/quick.out" 2>&1 ||
    { grep -v "going on" "$work/quick.out" >&2; echo "bench: bench/game/game.txt did not play through" >&2; exit 1; }
  for m in menu question question-end card card-end end-screen shop; do
    grep -q "^mark $m " "$work/quick.log" || { echo "bench: no mark $m in the measuring log" >&2; exit 1; }
  done
  grep -q "^sections .*bank=" "$work/quick.log" || { echo "bench: no section totals in the measuring log" >&2; exit 1; }
  echo "bench: bench/game/game.txt played through"
fi
for size in $sizes; do
  size_servers "$size"
  storage="$work/profile-$size"
  prime "$storage"
  log="$work/perf-$size.log"
  rec="$work/record-$size"
  if ! DISPLAY=":$gd" VI_PERF_LOG="$log" VI_RENDER_DEBUG=timing "$game" --window "$size" --seed 7 \
    --script bench/game/game.txt --storage-dir "$storage" >"$work/game-$size.out" 2>&1; then
    grep -v "going on" "$work/game-$size.out" >&2
    echo "bench: the game did not play through at $size" >&2
    exit 1
  fi
  # The draws are recorded in a second game of their own: writing every texture's pixels to
  # disk costs the loop thread tens of milliseconds, which would count as the game's own work.
  recStorage="$work/profile-rec-$size"
  prime "$recStorage"
  if ! DISPLAY=":$gd" VI_PERF_LOG="$work/perf-rec-$size.log" VI_PERF_RECORD="$rec" "$game" --window "$size" --seed 7 \
    --script bench/game/game.txt --storage-dir "$recStorage" >"$work/game-rec-$size.out" 2>&1; then
    grep -v "going on" "$work/game-rec-$size.out" >&2
    echo "bench: the recorded game did not play through at $size" >&2
    exit 1
  fi
  DISPLAY=":$bd" "$bare" replay "$rec" "$w" "$h" "$work/bare-$size.txt" >/dev/null 2>&1 ||
    { echo "bench: the bare replay failed at $size" >&2; exit 1; }
  DISPLAY=":$bd" "$bare" surface "$w" "$h" >/dev/null 2>&1 &
  bp=$!
  pids+=("$bp")
  sleep 2
  bareRss=$(awk '/^Rss:/ { printf "%.1f", $2 / 1024 }' "/proc/$bp/smaps_rollup")
  kill "$bp" 2>/dev/null || true
  rm -rf "$rec"
  cp "$storage/debug.log" "$work/debug-$size.log"
  keep "$log" "$work/debug-$size.log" "$work/bare-$size.txt"

  # The marks: name -> time, loop thread CPU, process CPU, peak memory; the section totals
  # written after the menu's mark.
  awk '$1 == "mark" { print $2, $3, $5, $7, $11 }' "$log" >"$work/marks"
  mark() { awk -v n="$1" -v f="$2" '$1 == n { print $f; exit }' "$work/marks"; }
  # section NAME [MARK]: a section's total CPU at a mark (default: the menu's).
  section() { awk -v n="$1" -v at="${2:-menu}" 'f == 0 && $1 == "mark" && $2 == at { f = 1; next } f == 1 && $1 == "sections" {
      for (i = 2; i <= NF; ++i) { split($i, kv, "="); split(kv[2], c, ","); if (kv[1] == n) { print c[1]; exit } } print 0; exit }' "$log"; }
  menuAt=$(mark menu 2)
  # Frames: those after the first screen (the menu), and the start-up ones after the first frame.
  # A frame's CPU: the loop thread's from the start of the turn that found the change it shows
  # to the frame shown (`work`); and, apart, all it did since the frame before (`cpu`), which
  # also holds the idle turns between frames (timelines ticking while nothing shows a change).
  awk -v m="$menuAt" '$1 == "frame" && $2 > m { print $26 / 1000 }' "$log" >"$work/cpu"
  awk -v m="$menuAt" '$1 == "frame" && $2 > m { print $4 / 1000 }' "$log" >"$work/since"
  # The same with the CPU of the threads that helped compose it (big frames are composed in bands
  # of rows on a few threads at once; `work` is the loop thread's alone).
  awk -v m="$menuAt" '$1 == "frame" && $2 > m { print ($26 + $28) / 1000 }' "$log" >"$work/allcpu"
  awk -v m="$menuAt" '$1 == "frame" && $2 > m { print $24 / 1000 }' "$log" >"$work/late"
  awk -v m="$menuAt" '$1 == "frame" && $2 <= m { if (n++) print $24 / 1000 }' "$log" >"$work/startlate"
  recMenuAt=$(awk '$1 == "mark" && $2 == "menu" { print $3; exit }' "$work/perf-rec-$size.log")
  before=$(awk -v m="$recMenuAt" '$1 == "frame" && $2 <= m' "$work/perf-rec-$size.log" | wc -l)
  awk -v skip="$before" '$1 == "frame" && ++n > skip { print $4 / 1000 }' "$work/bare-$size.txt" >"$work/barecpu"
  # Start-up work: everything the loop thread did until the app was made, and after it, until
  # the menu was up, the work of loading (settings, the profile's replies, drawings, timelines,
  # rasterising and preparing screens); the bank apart, and not the loader's frames (drawing,
  # playing its timelines and tweens, events), which are the frame cost below.
  startWork=$(
    total=$(mark app 3)
    for sec in settings posted svg clips raster prepare; do
      total=$((total + $(section $sec menu) - $(section $sec app)))
    done
    total=$((total - $(section bank app)))
    awk -v t="$total" 'BEGIN { printf "%.1f", t / 1000 }'
  )
  bank=$(awk -v b="$(section bank)" 'BEGIN { printf "%.1f", b / 1000 }')
  # The longest turn of the loop over the whole run, its first second (the first frame) left out.
  turn=$(awk '/render timing: second/ && !/second 1:/ { sub(/.*longest turn /, ""); t = $1 + 0; if (t > m) m = t } END { print m + 0 }' "$storage/debug.log")
  cpuOf() { awk -v a="$(mark "$1" 4)" -v b="$(mark "$2" 4)" -v t0="$(mark "$1" 2)" -v t1="$(mark "$2" 2)" 'BEGIN { printf "%.2f", 100 * (b - a) / (t1 - t0) }'; }
  p50=$(pct "$work/cpu" 50)
  p99=$(pct "$work/cpu" 99)
  max=$(pct "$work/cpu" 100)
  b50=$(pct "$work/barecpu" 50)
  b99=$(pct "$work/barecpu" 99)
  peak=$(awk '$1 == "mark" { p = $11 } END { printf "%.1f", p / 1024 }' "$log")
  cache=$(awk '$1 == "frame" && $22 > m { m = $22 } END { printf "%.1f", m / 1048576 }' "$log")
  limit=$(awk -v w="$w" -v h="$h" 'BEGIN { l = 16 * w * h * 4; if (l < 24 * 1048576) l = 24 * 1048576; printf "%.1f", l / 1048576 }')
  frames=$(wc -l <"$work/cpu")

  echo "$size: the whole game in a window ($frames frames after the menu, $(wc -l <"$work/barecpu") replayed bare)"
  judge "start-up work on the loop thread (no bank)" "$startWork" 150 ms
  echo "    (the bank apart: it took $bank ms; the loader's frames are left out: the whole loop thread to the menu took $(awk -v t="$(mark menu 3)" 'BEGIN { printf "%.0f", t / 1000 }') ms)"
  judge "start-up: latest frame after the first" "$(pct "$work/startlate" 100)" 50 ms
  judge "longest turn of the loop, after the first second" "$turn" 50 ms
  judge "frame CPU p50" "$p50" 8 ms
  judge "frame CPU p99" "$p99" 8 ms
  judge "frame CPU max" "$max" 16 ms
  echo "    (all since the frame before, idle turns included: p50 $(pct "$work/since" 50), p99 $(pct "$work/since" 99), max $(pct "$work/since" 100) ms)"
  echo "    (with the compose helpers' CPU, every thread: p50 $(pct "$work/allcpu" 50), p99 $(pct "$work/allcpu" 99), max $(pct "$work/allcpu" 100) ms)"
  judge "frame CPU p50 / bare SDL p50 ($b50 ms)" "$(awk -v a="$p50" -v b="$b50" 'BEGIN { print (b > 0 ? a / b : 0) }')" 1.5 x
  judge "frame CPU p99 / bare SDL p99 ($b99 ms)" "$(awk -v a="$p99" -v b="$b99" 'BEGIN { print (b > 0 ? a / b : 0) }')" 1.5 x
  judge "latest frame after its change, in the game" "$(pct "$work/late" 100)" 50 ms
  judge "CPU, a question running" "$(cpuOf question question-end)" 15 %
  judge "CPU, a card waiting" "$(cpuOf card card-end)" 2 %
  judge "peak RSS over the game (bare SDL window: $bareRss MB)" "$peak" 120 MB
  judge "texture cache, most held" "$cache" "$limit" MB
done

# Many games in a row: memory must not creep.
storage="$work/profile-many"
prime "$storage"
{
  echo "until menuView/play_btn 30000"
  echo "tap menuView/play_btn"
  for g in $(seq "$games"); do
    echo "until levelPanel/easy_btn 15000"
    echo "tap levelPanel/easy_btn"
    echo "until gameView/answer_1_mov 10000"
    for _ in $(seq 12); do printf 'wait 2300\ntapif notificationView/okBTN\ntapif gameView/answer_1_mov\n'; done
    echo "until endView/playAgainBtn 150000"
    echo "mark game-$g"
    echo "tap endView/playAgainBtn"
  done
} >"$work/many.txt"
SDL_VIDEODRIVER=offscreen VI_RENDERER=pixman VI_PERF_LOG="$work/many.log" "$game" --headless --seed 7 --window 640x1136 \
  --script "$work/many.txt" --storage-dir "$storage" >"$work/many.out" 2>&1 ||
  { grep -v "going on" "$work/many.out" >&2; echo "bench: the games did not play through" >&2; exit 1; }
keep "$work/many.log"
early=$(( games < 5 ? 1 : 5 ))
rss() { awk -v n="game-$1" '$1 == "mark" && $2 == n { printf "%.1f", $9 / 1024 }' "$work/many.log"; }
a=$(rss "$early")
b=$(rss "$games")
echo "640x1136: $games games in a row, headless (RSS after game $early: $a MB, after game $games: $b MB)"
judge "RSS growth from game $early to game $games" "$(awk -v a="$a" -v b="$b" 'BEGIN { print 100 * (b - a) / a }')" 5 %
[ "$quick" = 1 ] && echo "bench: every script played through"
exit 0
