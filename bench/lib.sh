# What the benchmark scripts share; sourced by bench/run.sh and bench/render_idle.sh.
#
#   bench_begin BUILD_DIR EXIT_CODE   sets game and bare (the two programs, which must be built:
#                                     otherwise it says how and exits with EXIT_CODE), a work
#                                     folder and the list of started processes, both cleaned up
#                                     when the script ends
#   xserver N                         starts Xvfb on display :N, a process of that list
#   size_servers WxH                  for a window size: sets w and h, and starts two X servers,
#                                     on displays gd (the game's) and bd (the bare SDL program's)

bench_begin() {
  build=$1
  game=$build/vezur-izavur
  bare=$build/bench/bench_bare_sdl
  local f
  for f in "$game" "$bare"; do
    [ -x "$f" ] || { echo "missing $f: cmake -S . -B $build -DCMAKE_BUILD_TYPE=Release && cmake --build $build -j4" >&2; exit "$2"; }
  done
  work=$(mktemp -d)
  pids=()
  trap bench_cleanup EXIT
}

bench_cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}

display=$((100 + RANDOM % 400))  # the next free display number, by our own count
size_servers() {
  w=${1%x*}
  h=${1#*x}
  gd=$display
  bd=$((display + 1))
  display=$((display + 2))
  xserver "$gd"
  xserver "$bd"
}

xserver() {
  Xvfb ":$1" -screen 0 2048x2048x24 -nolisten tcp >"$work/xvfb$1.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$1" ] && return 0; sleep 0.1; done
  echo "bench: Xvfb :$1 did not start" >&2
  exit 1
}
