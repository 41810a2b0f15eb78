#!/usr/bin/env bash
# The real game, headless, on storage folders that misbehave. Each case either plays on or says
# plainly why it cannot, never crashes or hangs, and leaves the player's file as it was (or, when
# it is unusable, keeps it aside under another name).
#
#   bash tests/reliability/bad_places.sh BUILD_DIR
#
# Cases that need a mount (a read-only bind mount, a full 200 kB tmpfs) run in a private mount
# namespace and are skipped, saying so, where mounting is not allowed.
# Prints "bad-places: P passed, 0 failed, S skipped".
set -u
build="${1:?usage: bad_places.sh BUILD_DIR}"
bin="$(cd "$build" && pwd)/vezur-izavur"
here="$(cd "$(dirname "$0")" && pwd)"
[ -x "$bin" ] || { echo "bad-places: no game at $bin"; exit 2; }
command -v sqlite3 >/dev/null || { echo "bad-places: sqlite3 is missing (bash scripts/setup.sh installs it)"; exit 2; }
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# Mounts made here vanish with the namespace, whatever becomes of this script.
if [ -z "${VI_BAD_PLACES_NS:-}" ] && unshare -m --propagation private true 2>/dev/null; then
  VI_BAD_PLACES_NS=1 exec unshare -m --propagation private bash "$0" "$@"
fi
can_mount=0
if [ -n "${VI_BAD_PLACES_NS:-}" ]; then
  probe="$(mktemp -d)"
  mount -t tmpfs -o size=64k tmpfs "$probe" 2>/dev/null && { can_mount=1; umount "$probe"; }
  rmdir "$probe"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
passed=0 failed=0 skipped=0
db_name="VM_Vezur_Izavur_App.db"
printf 'until menuView/play_btn 30000\nquit\n' >"$work/start.txt"
# The notice first, then a game's first questions under it.
cat >"$work/told.txt" <<'EOF'
until saveNotice/card/ok_btn 30000
tap saveNotice/card/ok_btn
until menuView/play_btn 30000
tap menuView/play_btn
until levelPanel/easy_btn 15000
tap levelPanel/easy_btn
wait 3000
tapif onBoardingView/close_btn
wait 2300
tapif gameView/answer_1_mov
wait 2300
tapif notificationView/okBTN
tapif gameView/answer_1_mov
quit
EOF

# game STORE SCRIPT: runs the game (at most 60 s of real time), output in $work/out, code in $rc.
game() {
  timeout 60 "$bin" --headless --debug --seed 5 --script "$2" --storage-dir "$1" >"$work/out" 2>&1
  rc=$?
}
said() { grep -q -- "$1" "$work/out"; }
no_crash() {  # a code of 124 is a hang cut short, 128 and above a signal
  if [ $rc -eq 124 ]; then problems+=" it hung;"; elif [ $rc -ge 128 ]; then problems+=" it crashed (code $rc);"; fi
}
fingerprint() { (cd "$1" && find . -type f ! -name debug.log -exec sha256sum {} + 2>/dev/null | sort); }
profile_print() { (cd "$1" && find . -type f -name "$db_name*" -exec sha256sum {} + 2>/dev/null | sort); }
credits() { sqlite3 -readonly -batch -noheader "$1/$db_name" "SELECT credits FROM velmora_vezur_izavur_app" 2>&1; }
one_good_row() {
  local check rows
  check="$(sqlite3 -readonly -batch -noheader "$1/$db_name" 'PRAGMA integrity_check' 2>&1 | head -1)"
  rows="$(sqlite3 -readonly -batch -noheader "$1/$db_name" 'SELECT count(*) FROM velmora_vezur_izavur_app' 2>&1)"
  [ "$check" = ok ] || problems+=" integrity_check: $check;"
  [ "$rows" = 1 ] || problems+=" $rows rows;"
}
# A profile that has seen play: made by a start, then 42 credits.
primed() {
  mkdir -p "$1"
  game "$1" "$work/start.txt"
  sqlite3 "$1/$db_name" "UPDATE velmora_vezur_izavur_app SET credits = 42, show_onboarding = 0"
}
report() {  # NAME: with $problems empty the case passed
  if [ -n "$problems" ]; then
    failed=$((failed + 1))
    echo "bad-places: $1: FAILED:$problems"
    grep -v 'going on' "$work/out" | tail -4 | sed 's/^/    /'
  else
    passed=$((passed + 1))
    echo "bad-places: $1: ok"
  fi
}
skip() { skipped=$((skipped + 1)); echo "bad-places: $1: skipped ($2)"; }

# --- the storage folder is missing: it is made, and the game plays ----------------------------
problems=""
store="$work/missing/and/deeper"
game "$store" "$work/start.txt"
[ $rc -eq 0 ] || problems+=" the menu did not come (code $rc);"
no_crash
[ -f "$store/$db_name" ] && one_good_row "$store"
report "a missing storage folder is made"

# --- the storage folder cannot be made (a plain file is in the way): a plain message ----------
problems=""
echo "not a folder" >"$work/plain"
game "$work/plain/store" "$work/start.txt"
no_crash
[ $rc -ne 0 ] || problems+=" it claimed to reach the menu;"
said "cannot start: Your profile could not be loaded: the profile database in $work/plain/store could not be opened" ||
  problems+=" no plain message on the loader;"
[ "$(cat "$work/plain")" = "not a folder" ] || problems+=" the file in the way was changed;"
report "a storage folder that cannot be made gives a plain message"

# --- the profile replaced by a file that is not a database: kept aside, a fresh start ---------
problems=""
store="$work/notadb"
primed "$store"
rm -f "$store/$db_name-wal" "$store/$db_name-shm"
head -c 20000 /dev/urandom >"$store/$db_name"
before="$(sha256sum <"$store/$db_name")"
game "$store" "$work/start.txt"
[ $rc -eq 0 ] || problems+=" the menu did not come (code $rc);"
no_crash
kept=("$store/$db_name".unusable-*)
kept=("${kept[@]/*-wal/}")
[ -f "${kept[0]}" ] || problems+=" the file was not kept aside;"
[ -f "${kept[0]}" ] && [ "$(sha256sum <"${kept[0]}")" = "$before" ] || problems+=" the kept file is not what it was;"
one_good_row "$store"
[ "$(credits "$store")" = 0 ] || problems+=" not a fresh profile;"
report "a profile that is not a database is kept aside and a fresh one starts"

# --- the database locked by another process: a plain message, no hang, the file untouched -----
problems=""
store="$work/locked"
primed "$store"
coproc HOLD { sqlite3 "$store/$db_name" 2>&1; }
hold_pid=$HOLD_PID  # bash unsets HOLD_PID (and HOLD) as soon as it has reaped the holder
hold_in=${HOLD[1]} hold_out=${HOLD[0]}
echo "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT 'held';" >&"$hold_in"
held=""
while [ "$held" != held ] && read -r held <&"$hold_out"; do :; done
if [ "$held" != held ]; then
  problems+=" the lock could not be taken ($held);"
else
  before="$(profile_print "$store")"
  game "$store" "$work/start.txt"
  no_crash
  [ $rc -ne 0 ] || problems+=" it claimed to reach the menu through the lock;"
  said "could not be opened (database is locked)" || problems+=" no plain message;"
  [ "$(profile_print "$store")" = "$before" ] || problems+=" the game changed the profile under the lock;"
  echo "ROLLBACK;" >&"$hold_in"
fi
echo ".quit" >&"$hold_in"
wait "$hold_pid" 2>/dev/null || true
ls "$store" | grep -q unusable && problems+=" a locked file was set aside;"
game "$store" "$work/start.txt"
[ $rc -eq 0 ] || problems+=" with the lock gone the menu did not come (code $rc);"
[ "$(credits "$store")" = 42 ] || problems+=" credits are $(credits "$store"), not 42;"
report "a profile locked by another process gives a plain message and is untouched"

# --- a second game on the same folder: it says so and stops (code 3) before touching anything -
problems=""
store="$work/second"
mkdir -p "$store"
flock "$store/vezur-izavur.lock" timeout 60 "$bin" --headless --script "$work/start.txt" --storage-dir "$store" >"$work/out" 2>&1
rc=$?
[ $rc -eq 3 ] || problems+=" code $rc, not 3;"
said "another Vezur Izavur is already running on the storage folder $store" || problems+=" no plain message;"
[ -z "$(ls "$store" | grep -v vezur-izavur.lock)" ] || problems+=" it wrote $(ls "$store" | tr '\n' ' ');"
game "$store" "$work/start.txt"
[ $rc -eq 0 ] || problems+=" alone, it did not start (code $rc);"
# Two real games: the second starts while the first holds the folder.
rm -f "$store/debug.log"
"$bin" --headless --seed 9 --script "$here/five_games.txt" --storage-dir "$store" >"$work/first.out" 2>&1 &
first=$!
# Its debug log is begun once it holds the folder (and trying the lock here would take it).
while kill -0 "$first" 2>/dev/null && [ ! -s "$store/debug.log" ]; do :; done
if kill -0 "$first" 2>/dev/null; then
  timeout 60 "$bin" --headless --script "$work/start.txt" --storage-dir "$store" >"$work/out" 2>&1
  rc=$?
  [ $rc -eq 3 ] || problems+=" beside a running game: code $rc, not 3;"
fi
wait "$first" || { problems+=" the first game did not play through;"; cp "$work/first.out" "$work/out"; }
report "a second game on one storage folder stops with code 3"

# --- a read-only storage folder (bind mount): read as it is, played from memory, told once ----
for kind in played empty; do
  name="a read-only storage folder ($kind)"
  if [ $can_mount = 0 ]; then skip "$name" "mounting is not allowed here"; continue; fi
  problems=""
  store="$work/ro-$kind"
  mkdir -p "$store"
  [ $kind = played ] && primed "$store"
  before="$(fingerprint "$store")"
  mount --bind "$store" "$store" && mount -o remount,bind,ro "$store" "$store" ||
    { skip "$name" "a read-only bind mount is not allowed here"; continue; }
  game "$store" "$work/told.txt"
  umount "$store"
  [ $rc -eq 0 ] || problems+=" the game did not play on under the notice (code $rc);"
  no_crash
  said "told the player: progress cannot be saved: The game may read your profile but not change it" ||
    problems+=" the player was not told;"
  [ "$(grep -c 'told the player' "$work/out")" -le 1 ] || problems+=" told more than once;"
  [ "$(fingerprint "$store")" = "$before" ] || problems+=" the folder changed;"
  report "$name"
done

# --- a read-only profile file (its mode): the same, where the mode binds (not for root) ---------
name="a read-only profile file"
if [ "$(id -u)" = 0 ]; then
  skip "$name" "root writes read-only files; the bind mount above stands for it"
else
  problems=""
  store="$work/ro-file"
  primed "$store"
  chmod 0444 "$store/$db_name"
  before="$(profile_print "$store")"
  game "$store" "$work/told.txt"
  [ $rc -eq 0 ] || problems+=" the game did not play on under the notice (code $rc);"
  no_crash
  said "told the player: progress cannot be saved: The game may read your profile but not change it" ||
    problems+=" the player was not told;"
  [ "$(profile_print "$store")" = "$before" ] || problems+=" the profile changed;"
  ls "$store" | grep -q unusable && problems+=" the file was set aside;"
  chmod 0644 "$store/$db_name"
  report "$name"
fi

# --- a full storage folder (a 200 kB tmpfs): played from memory, told once, the file intact ----
name="a full storage folder"
if [ $can_mount = 0 ]; then
  skip "$name" "mounting is not allowed here"
else
  problems=""
  store="$work/full"
  mkdir -p "$store"
  if mount -t tmpfs -o size=200k tmpfs "$store"; then
    primed "$store/s"
    dd if=/dev/zero of="$store/filler" bs=1k count=400 2>/dev/null
    game "$store/s" "$work/told.txt"
    [ $rc -eq 0 ] || problems+=" the game did not play on under the notice (code $rc);"
    no_crash
    said "told the player: progress cannot be saved" || problems+=" the player was not told;"
    rm -f "$store/filler"
    one_good_row "$store/s"
    ls "$store/s" | grep -q unusable && problems+=" the file was set aside;"
    game "$store/s" "$work/start.txt"
    [ $rc -eq 0 ] || problems+=" with room again the menu did not come (code $rc);"
    [ "$(credits "$store/s")" = 42 ] || problems+=" credits are $(credits "$store/s"), not 42;"
    umount "$store"
    report "$name"
  else
    skip "$name" "a tmpfs cannot be mounted here"
  fi
fi

echo "bad-places: $passed passed, $failed failed, $skipped skipped"
[ $failed -eq 0 ]
