#!/usr/bin/env bash
# Two players in one folder. First two in-process players (song_switch_probe) each switch songs 300
# times at the same moment: no start may fail (before, about 1 in 20 did: each loaded what the other
# was writing into the one temp.mod). Then two real players under Xvfb: the first makes temp.mod its
# own, the second says it is taken and plays from a private copy; both are heard; the second's end
# leaves the first's temp.mod (before, it deleted it); the first's end removes it, and no copy is left.
# On Windows (a cross-build run through wine) private copies go to Windows' temporary folder; wine
# takes it from its prefix, not from this shell, so the folder is asked of Windows and only copies
# that were not there before the test count.
source "$(dirname "$0")/lib.sh"
PROBE=${ZUNK_SWITCH_PROBE:-$ZUNK_BUILD/tests/e2e/song_switch_probe}
if [ -n "${ZUNK_EMULATOR:-}" ]; then
  shown=$("$ZUNK_EMULATOR" cmd /c echo %TMP% </dev/null | tr -d '\r')
  runtime=$("$ZUNK_EMULATOR" winepath -u "$shown" </dev/null | tr -d '\r')
  [ -d "$runtime" ] || fail "Windows' temporary folder $shown ($runtime) is not there"
else
  runtime="$WORK/runtime"
  mkdir -m 700 "$runtime"
  export XDG_RUNTIME_DIR="$runtime"
  shown=$runtime
fi
copies() { (cd "$runtime" && ls -d zunk-module-* 2>/dev/null) || true; }
before=$(copies)
copies_made() { comm -13 <(sort <<<"$before") <(copies | sort) | grep . || true; }

note "two players switch songs 300 times each, at once"
folder=$(make_folder "$ZUNK_BUILD/fixture-disk" race)
rm "$folder"/2-sid.znk "$folder"/3-mixed.znk  # module songs only
# Each says when it has started, and both begin once both have (a process of wine's starts slowly).
(cd "$folder" && exec "$PROBE" 300 "$WORK/a.ready" "$WORK/go" >"$WORK/a.out" 2>"$WORK/a.err") & a=$!
(cd "$folder" && exec "$PROBE" 300 "$WORK/b.ready" "$WORK/go" >"$WORK/b.out" 2>"$WORK/b.err") & b=$!
for _ in $(seq 600); do [ -e "$WORK/a.ready" ] && [ -e "$WORK/b.ready" ] && break; sleep 0.1; done
touch "$WORK/go"
wait $a || fail "the first probe failed: $(cat "$WORK/a.err")"
wait $b || fail "the second probe failed: $(cat "$WORK/b.err")"
note "first: $(cat "$WORK/a.out"); second: $(cat "$WORK/b.out")"
tr -d '\r' <"$WORK/a.out" | grep -qx "0 of 300 module starts failed" || fail "the first player's songs failed"
tr -d '\r' <"$WORK/b.out" | grep -qx "0 of 300 module starts failed" || fail "the second player's songs failed"
[ ! -e "$folder/temp.mod" ] || fail "temp.mod is left behind"
[ -z "$(copies_made)" ] || fail "private copies are left: $(copies_made)"

note "two real players in one folder"
# The player's window that is not the one given (waits up to 60 s); the display is the test's own.
# By class, not by process: under wine the window names wine's process, not the one started here.
new_window() {
  for _ in $(seq 600); do
    xdotool search --onlyvisible --class zunk 2>/dev/null | grep -vx "${1:-none}" | head -n 1 | grep . && return 0
    sleep 0.1
  done
  return 0
}
start_display
export ZUNK_SOUND_SETUP=default SDL_AUDIODRIVER=disk
unset SDL_DISKAUDIODELAY
folder=$(make_folder "$ZUNK_BUILD/fixture-disk")
(cd "$folder" && exec env SDL_DISKAUDIOFILE="$WORK/first.raw" "$ZUNK" 2>"$WORK/first.err") & first=$!
PLAYER_PID=$first
id1=$(new_window)
[ -n "$id1" ] || fail "no window of the first player"
wait_title "$id1" "^ZUNK! Musicdisk - .+$"
[ -f "$folder/temp.mod" ] || fail "the first player has no temp.mod"
inode=$(stat -c %i "$folder/temp.mod")
(cd "$folder" && exec env SDL_DISKAUDIOFILE="$WORK/second.raw" "$ZUNK" 2>"$WORK/second.err") & second=$!
id2=$(new_window "$id1")
[ -n "$id2" ] || { kill $second; fail "no window of the second player"; }
wait_title "$id2" "^ZUNK! Musicdisk - .+$"
said=$(grep '^zunk:' "$WORK/second.err" | tr -d '\r' || true)
note "the second said: $said"
[ "$(grep -c . <<<"$said")" = 1 ] || fail "expected one line from the second player, got: $said"
grep -qF "temp.mod: another player running in this folder has it, and it is left as it is; modules play from private copies in $shown" <<<"$said" ||
  fail "the second player's line does not say why"
for who in first second; do
  SDL_DISKAUDIOFILE="$WORK/$who.raw"
  sound_settles gt 0.01 "the $who player's module"
done

note "the second player ends: the first's temp.mod stays"
wmctrl -i -c "$id2"
for _ in $(seq 600); do kill -0 $second 2>/dev/null || break; sleep 0.1; done
wait $second && status=0 || status=$?
[ "$status" = 0 ] || fail "the second player ended with $status"
[ "$(stat -c %i "$folder/temp.mod" 2>/dev/null)" = "$inode" ] || fail "the first player's temp.mod is gone or replaced"
SDL_DISKAUDIOFILE="$WORK/first.raw"
sound_check "$(sound_mark)" gt 0.01 "the first player's module, still"

note "the first player ends: temp.mod is gone, and no private copy is left"
close_window "$id1"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "the first player ended with $EXIT_STATUS"
[ ! -e "$folder/temp.mod" ] || fail "temp.mod is left behind"
[ -z "$(copies_made)" ] || fail "private copies are left: $(copies_made)"
[ -z "$(grep '^zunk:' "$WORK/first.err" || true)" ] || fail "the first player said: $(cat "$WORK/first.err")"
echo "PASS"
