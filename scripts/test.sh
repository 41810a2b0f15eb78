#!/usr/bin/env bash
# Sets up, builds and runs every test pass, one after another:
#   1. the plain suite (build/),
#   2. the suite under AddressSanitizer + UndefinedBehaviorSanitizer (build-address-undefined/),
#   3. a short pass of each fuzzer (scripts/fuzz.sh, where there is one),
#   4. ThreadSanitizer over the tests whose code runs on other threads (build-thread/).
# VI_QUICK=1 stops after the plain suite. A pass that fails does not stop the passes after it;
# the script fails if any did. Each pass ends with its own count of what passed and failed.
set -euo pipefail
cd "$(dirname "$0")/.."
export VI_JOBS="${VI_JOBS:-$(nproc)}"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

start=$SECONDS
failed=()
pass() {  # name, command...
  local name="$1" t0=$SECONDS
  shift
  echo "=== $name"
  if "$@"; then
    echo "=== $name: done in $((SECONDS - t0)) s"
  else
    echo "=== $name: FAILED after $((SECONDS - t0)) s"
    failed+=("$name")
  fi
}

plain() {
  bash scripts/setup.sh
  bash scripts/build.sh
  ctest --test-dir build --output-on-failure -j"$VI_JOBS" --timeout 300
}

pass "plain suite" plain
if [ "${VI_QUICK:-0}" != "1" ]; then
  pass "AddressSanitizer + UndefinedBehaviorSanitizer" bash scripts/sanitize.sh address,undefined
  if [ -f scripts/fuzz.sh ]; then
    pass "fuzzers" bash scripts/fuzz.sh 20000
  fi
  pass "ThreadSanitizer" bash scripts/sanitize.sh thread
fi

echo "=== all passes: $((SECONDS - start)) s"
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed: ${failed[*]}"
  exit 1
fi
