#!/usr/bin/env bash
# The game killed (SIGKILL) at random moments, again and again, on one storage folder.
#
#   bash tests/reliability/kills.sh BUILD_DIR [RUNS] [SEED]
#
# Each run plays five scripted games headless (tests/reliability/five_games.txt) and is killed at
# a random moment between its first save and a little past its last game over; while it runs, the
# profile is read over and over from outside (as a reader, what a completed write has stored).
# After each kill:
#   - a start of the game on the same folder reaches the main menu (the profile opens);
#   - the file passes PRAGMA integrity_check and holds exactly one row;
#   - no best score, wrong-answer count or credit is below what was read before the kill, and the
#     correct-answer tally is not either, unless it went to 0 at an unlock (the game's own reset);
#   - no copy was kept aside as unusable (nothing was set aside and started afresh).
# Prints one line per run and a summary: "kills: R runs, K killed mid-game, F finished, 0 failed
# (C runs changed the profile before they ended)".
set -u
build="${1:?usage: kills.sh BUILD_DIR [RUNS] [SEED]}"
runs="${2:-20}"
seed="${3:-$$}"
here="$(cd "$(dirname "$0")" && pwd)"
bin="$build/vezur-izavur"
script="$here/five_games.txt"
[ -x "$bin" ] || { echo "kills: no game at $bin"; exit 2; }
command -v sqlite3 >/dev/null || { echo "kills: sqlite3 is missing (bash scripts/setup.sh installs it)"; exit 2; }
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
store="$work/store"
db="$store/VM_Vezur_Izavur_App.db"
mkdir -p "$store"
printf 'until menuView/play_btn 30000\nquit\n' >"$work/start.txt"
RANDOM=$seed

cols="easy_score, med_score, hard_score, credits, wrong_answers_easy, wrong_answers_med, wrong_answers_hard, correct_answers"
now_us() { local t=${EPOCHREALTIME/./}; echo $((10#$t)); }
read_profile() {  # one line of the columns above, or nothing when no row can be read
  sqlite3 -readonly -batch -noheader -separator ' ' "$db" \
    "SELECT ifnull(easy_score,0), ifnull(med_score,0), ifnull(hard_score,0), ifnull(credits,0), ifnull(wrong_answers_easy,0), ifnull(wrong_answers_med,0), ifnull(wrong_answers_hard,0), ifnull(correct_answers,0) FROM velmora_vezur_izavur_app" 2>/dev/null | head -1
}

# The first, whole run makes the profile. The second tells how long a run lasts and when its
# first save comes (its log file begins to grow): most of a run is the start-up, so the kills
# are spread from a little before that first save to a little past the end.
"$bin" --headless --seed 1 --script "$script" --storage-dir "$store" >"$work/first.log" 2>&1 ||
  { echo "kills: the unkilled run failed:"; grep -v 'going on' "$work/first.log" | tail -5; exit 1; }
t0=$(now_us)
"$bin" --headless --seed 2 --script "$script" --storage-dir "$store" >"$work/first.log" 2>&1 &
pid=$!
first_save_ms=-1
while kill -0 "$pid" 2>/dev/null; do
  if [ $first_save_ms -lt 0 ] && [ -s "$db-wal" ]; then first_save_ms=$(( ($(now_us) - t0) / 1000 )); fi
done
wait "$pid" || { echo "kills: the unkilled run failed:"; grep -v 'going on' "$work/first.log" | tail -5; exit 1; }
span_ms=$(( ($(now_us) - t0) / 1000 ))
[ "$span_ms" -ge 20 ] || span_ms=20
[ $first_save_ms -ge 0 ] || first_save_ms=0
play_ms=$(( (span_ms - first_save_ms) * 11 / 10 ))
[ "$play_ms" -ge 10 ] || play_ms=10
echo "kills: a whole run takes $span_ms ms, its first save comes after $first_save_ms ms; each run is killed up to $play_ms ms after its own first save; $runs runs, seed $seed"

failed=0 killed=0 finished=0 changed=0
previous="$(read_profile)"
for run in $(seq 1 "$runs"); do
  "$bin" --headless --seed $((run + 1)) --script "$script" --storage-dir "$store" >"$work/run.log" 2>&1 &
  pid=$!
  # What completed writes have stored, read again and again until the moment of the kill: a
  # random moment after the run's first save (its log file begins to grow), so that the kill
  # lands in the play rather than in the start-up.
  at_ms=$(( (RANDOM * 32768 + RANDOM) % (play_ms + 1) ))
  at=$(printf '%d.%03d' $((at_ms / 1000)) $((at_ms % 1000)))
  last="$(read_profile)"
  deadline=""
  while kill -0 "$pid" 2>/dev/null; do
    if [ -z "$deadline" ]; then
      [ -s "$db-wal" ] && deadline=$(( $(now_us) + at_ms * 1000 ))
    elif [ "$(now_us)" -ge "$deadline" ]; then
      break
    fi
    now="$(read_profile)"
    [ -n "$now" ] && last="$now"
  done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null  # reaped: the process and its lock are gone
  rc=$?
  if [ $rc -eq 137 ]; then killed=$((killed + 1)); how="killed ${at}s after its first save"
  elif [ $rc -eq 0 ]; then finished=$((finished + 1)); how="finished before ${at}s"
  else how="ended with $rc"; fi

  problems=""
  "$bin" --headless --script "$work/start.txt" --storage-dir "$store" >"$work/start.log" 2>&1 ||
    problems+=" the next start did not reach the menu ($(grep -v 'going on' "$work/start.log" | tail -1));"
  check="$(sqlite3 -readonly -batch -noheader "$db" 'PRAGMA integrity_check' 2>&1 | head -1)"
  [ "$check" = "ok" ] || problems+=" integrity_check: $check;"
  rows="$(sqlite3 -readonly -batch -noheader "$db" 'SELECT count(*) FROM velmora_vezur_izavur_app' 2>&1)"
  [ "$rows" = "1" ] || problems+=" $rows rows;"
  ls "$store" | grep -q 'unusable' && problems+=" a copy was kept aside as unusable;"
  after="$(read_profile)"
  if [ -n "$last" ] && [ -n "$after" ]; then
    read -r -a b <<<"$last"
    read -r -a a <<<"$after"
    names=(${cols//,/})
    for i in 0 1 2 3 4 5 6; do
      [ "${a[$i]}" -ge "${b[$i]}" ] || problems+=" ${names[$i]} went back from ${b[$i]} to ${a[$i]};"
    done
    # The tally goes to 0 when it unlocks a lifeline (5 correct answers at the least).
    if [ "${a[7]}" -lt "${b[7]}" ] && ! { [ "${a[7]}" -eq 0 ] && [ "${b[7]}" -ge 5 ]; }; then
      problems+=" correct_answers went back from ${b[7]} to ${a[7]};"
    fi
  fi
  [ -n "$after" ] && [ "$after" != "$previous" ] && changed=$((changed + 1))
  previous="$after"
  if [ -n "$problems" ]; then
    failed=$((failed + 1))
    echo "kills: run $run ($how) FAILED:$problems"
    echo "       before: $last"
    echo "       after:  $after"
  else
    echo "kills: run $run ($how): ok  [$after]"
  fi
done
echo "kills: $runs runs, $killed killed mid-game, $finished finished, $failed failed ($changed runs changed the profile before they ended)"
[ $failed -eq 0 ]
