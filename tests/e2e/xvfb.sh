#!/usr/bin/env bash
# Runs a command on a virtual X server of its own: Xvfb picks a free display and names it on
# -displayfd, so any number of these run side by side.
#
#   tests/e2e/xvfb.sh COMMAND [ARGS...]
set -euo pipefail
dir=$(mktemp -d "${TMPDIR:-/tmp}/vezur-xvfb.XXXXXX")
Xvfb -displayfd 3 -screen 0 1280x1280x24 -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -rf "$dir"' EXIT
n=""
for _ in $(seq 1 200); do  # up to 20 s
  n=$(head -n 1 "$dir/display" 2>/dev/null || true)
  [ -n "$n" ] && break
  kill -0 "$xvfb" 2>/dev/null || { echo "xvfb.sh: Xvfb did not start: $(cat "$dir/xvfb.log")" >&2; exit 1; }
  sleep 0.1
done
[ -n "$n" ] || { echo "xvfb.sh: Xvfb named no display within 20 s" >&2; exit 1; }
unset XAUTHORITY
DISPLAY=":$n" "$@"
