#!/usr/bin/env bash
# Builds the game and its tests with sanitizers (clang) into ./build-<kind> and runs them there.
#   bash scripts/sanitize.sh            AddressSanitizer + UndefinedBehaviorSanitizer over the suite
#   bash scripts/sanitize.sh thread     ThreadSanitizer over the tests whose code runs on other threads
# Extra arguments after the kind go to ctest instead of the pass's own choice (e.g. -R Store).
# VI_JOBS sets how many compilers and tests run at once (default: the cores we may use).
#
# The AddressSanitizer pass leaves out what the plain suite runs and a sanitizer adds nothing to:
# the real-window and screenshot tests, the install check and the scripts that draw the docs.
set -euo pipefail
cd "$(dirname "$0")/.."
kind="${1:-address,undefined}"
shift || true
jobs="${VI_JOBS:-$(nproc)}"
dir="build-$(echo "$kind" | tr ',' '-')"
bash scripts/setup.sh clang libclang-rt-14-dev
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# Line tables are enough for the sanitizers' reports, and build far faster than full debug
# information; asserts stay on.
configure() {
  CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVI_WERROR=ON \
    -DVI_SANITIZE="$kind" -DVI_BUILD_BENCH=OFF \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" >/dev/null
}

# Every selected test must come from a program that was built: a program missing from the
# build shows in ctest as <program>_NOT_BUILT, and such a pass would test nothing.
check_selection() {
  local listing
  listing="$(ctest --test-dir "$dir" -N "$@")"
  if grep -q "_NOT_BUILT" <<<"$listing"; then
    echo "sanitize: some selected test programs were not built:" >&2
    grep "_NOT_BUILT" <<<"$listing" >&2
    exit 1
  fi
  local n
  n="$(sed -n 's/^Total Tests: //p' <<<"$listing")"
  if [ "${n:-0}" -eq 0 ]; then
    echo "sanitize: no test selected" >&2
    exit 1
  fi
  echo "sanitize ($kind): $n tests selected"
}

run() {
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" --timeout 900 "$@"
}

configure
case "$kind" in
  thread)
    # The database worker (the profile's tests), the analytics sender and the rating prompt's
    # check (the services' tests), the loop's post and the raster workers (the runtime's tests)
    # and whole games (the soak, which prepares every screen on the raster workers).
    programs=(test_platform test_profile test_services test_soak)
    cmake --build "$dir" -j"$jobs" --target "${programs[@]}"
    if [ $# -gt 0 ]; then
      check_selection "$@"
      run "$@"
      exit
    fi
    # Only those programs' tests (each test is labelled with its program), less the pictures
    # and the real windows.
    areas="$(IFS='|'; echo "${programs[*]#test_}")"
    select=(-L "^program_($areas)$" -E 'Screenshots\.|^Window\.|^WindowDriver\.')
    for p in "${programs[@]}"; do
      [ -x "$dir/tests/$p" ] || { echo "sanitize: $p was not built" >&2; exit 1; }
      check_selection -L "^program_${p#test_}$" >/dev/null
    done
    check_selection "${select[@]}"
    run "${select[@]}"
    ;;
  *)
    cmake --build "$dir" -j"$jobs"
    if [ $# -gt 0 ]; then
      check_selection "$@"
      run "$@"
      exit
    fi
    skip='Screenshots\.|^e2e_|^window_remembers|^install_|^docs_screens|^zibbo_'
    # Fast unwinding at every allocation, which is most of the sanitizer's cost; the tests that
    # open an SDL window keep the built-in full unwinding, which the suppressions for the GL
    # driver need (its frames have no module left by the time leaks are checked).
    windows='^Window\.|^WindowDriver\.'
    check_selection -E "$skip|$windows"
    status=0
    ASAN_OPTIONS="fast_unwind_on_malloc=1" run -E "$skip|$windows" || status=$?
    check_selection -R "$windows"
    run -R "$windows" || status=$?
    exit $status
    ;;
esac
