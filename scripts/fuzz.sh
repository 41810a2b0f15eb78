#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz/ and runs each for RUNS inputs (default 20000),
# starting from its seeds in fuzz/corpus/<target>/. Quiet: one line per target. Exits non-zero
# when a target crashes, leaks, hangs or trips a sanitizer, after printing the end of its log
# and where the input that did it was kept.
#   scripts/fuzz.sh [RUNS] [TARGET...]
# VI_FUZZ_JOBS sets the build's parallelism (default: the number of cores, at most 6).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-20000}
shift || true
all=(fuzz_settings fuzz_bank fuzz_bank_check fuzz_html fuzz_clip fuzz_profile_row)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")

bash scripts/setup.sh clang-14 libclang-rt-14-dev
mkdir -p build-fuzz
jobs=${VI_FUZZ_JOBS:-$(( $(nproc) < 6 ? $(nproc) : 6 ))}
cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVI_FUZZ=ON -DVI_SANITIZE=address,undefined \
  -DVI_BUILD_TESTS=OFF -DVI_BUILD_BENCH=OFF -DVI_WERROR=ON >build-fuzz/build.log 2>&1 ||
  { tail -n 30 build-fuzz/build.log; exit 1; }
cmake --build build-fuzz -j"$jobs" --target "${targets[@]}" >>build-fuzz/build.log 2>&1 ||
  { grep -m 20 -A 5 "error" build-fuzz/build.log || tail -n 30 build-fuzz/build.log; exit 1; }

# Quicker unwinding than the test builds use: the fuzzer's speed matters more here.
export ASAN_OPTIONS="fast_unwind_on_malloc=1:detect_stack_use_after_return=0:detect_leaks=1"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p build-fuzz/crashes
status=0
for t in "${targets[@]}"; do
  mkdir -p "$work/$t"
  log="build-fuzz/$t.log"
  start=$(date +%s)
  # New inputs go to the temporary folder; the seeds in the repository stay as they are.
  if (cd "$work" && "$OLDPWD/build-fuzz/fuzz/$t" -runs="$runs" -max_len=8192 -timeout=20 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$OLDPWD/build-fuzz/crashes/$t-" \
        "$work/$t" "$OLDPWD/fuzz/corpus/$t") >"$log" 2>&1; then
    done_runs=$(grep -m1 "stat::number_of_executed_units" "$log" | awk '{print $2}')
    echo "$t: ${done_runs:-?} inputs in $(( $(date +%s) - start )) s, no fault"
  else
    echo "$t: FAILED (log: $log)"
    grep -E "ERROR|SUMMARY|runtime error|Test unit written" "$log" | head -n 10 || tail -n 20 "$log"
    status=1
  fi
done
exit $status
