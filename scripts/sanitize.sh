#!/usr/bin/env bash
# Builds the game and its tests with sanitizers into ./build-<kind> and runs the suite there.
#   bash scripts/sanitize.sh            AddressSanitizer + UndefinedBehaviorSanitizer (clang)
#   bash scripts/sanitize.sh thread     ThreadSanitizer
# Extra arguments after the kind go to ctest (e.g. -R Store).
set -euo pipefail
cd "$(dirname "$0")/.."
kind="${1:-address,undefined}"
shift || true
dir="build-$(echo "$kind" | tr ',' '-')"
bash scripts/setup.sh clang libclang-rt-14-dev
CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVI_WERROR=ON \
  -DVI_SANITIZE="$kind" -DVI_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" -j"$(nproc)"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
ctest --test-dir "$dir" --output-on-failure -j"$(nproc)" --timeout 900 "$@"
