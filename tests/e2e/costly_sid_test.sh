#!/usr/bin/env bash
# SID tunes whose code returns but costs more than real time allows, in the real player under Xvfb:
# CIA timer A at 16 cycles with a play routine of 1.3M instructions, and a 50 Hz play routine of
# 9.9M. Each is stopped with one line as it starts, and q, the close box and SIGTERM end the player
# at once, with status 0; Page Down from a module package opens them as it opens any other. Before,
# each froze the window: the first for about two minutes at start-up (q acted only then), the second
# for some ten seconds on every open.
source "$(dirname "$0")/lib.sh"
export ZUNK_SOUND_SETUP=nosound
millis() { date +%s%3N; }
key() { xdotool key --delay 40 "$@"; }

# One line per tune stopped, naming it, and nothing else.
said_stopped() {
  local expected=$1 lines
  lines=$(grep -c . "$WORK/player.err" || true)
  [ "$lines" = "$expected" ] || fail "$lines lines on stderr, expected $expected: $(cat "$WORK/player.err")"
  grep -q "never returns or takes more than 10000000 instructions to start; playing silence" "$WORK/player.err" ||
    fail "no line says why: $(cat "$WORK/player.err")"
}

start_display
for tune in cia slow; do
  for way in q close SIGTERM; do
    note "$tune.znk on the turntable at start-up, then $way"
    folder=$(make_folder "" "$tune-$way")
    cp "$ZUNK_BUILD/fixture-disk/system.dat" "$folder/"
    "$ZUNK_BUILD/tests/e2e/costly_sid_disk" "$folder"
    [ "$tune" = cia ] && rm "$folder/slow.znk" || rm "$folder/cia.znk"
    started=$(millis)
    start_player "$folder"
    id=$(wait_window zunk) || fail "no window"
    wait_title "$id" "^ZUNK! Musicdisk - SID$" 30
    shown=$(millis)
    xdotool windowactivate --sync "$id" 2>/dev/null || wmctrl -i -a "$id"
    asked=$(millis)
    case $way in
      q) key q ;;
      close) close_window "$id" ;;
      SIGTERM) kill -TERM "$PLAYER_PID" ;;
    esac
    wait_exit 30
    ended=$(millis)
    [ "$EXIT_STATUS" = 0 ] || fail "$tune, $way: exit status $EXIT_STATUS"
    said_stopped 1
    note "$tune, $way: window with its title $((shown - started)) ms after the start, ended $((ended - asked)) ms after $way"
  done
done

note "Page Down from a module package opens each costly tune in turn; q ends the player"
folder=$(make_folder "$ZUNK_BUILD/fixture-disk" "page-down")
rm "$folder"/2-sid.znk "$folder"/3-mixed.znk
"$ZUNK_BUILD/tests/e2e/costly_sid_disk" "$folder"
start_player "$folder"
id=$(wait_window zunk) || fail "no window"
wait_title "$id" "^ZUNK! Musicdisk - beyond the horizon$"
xdotool windowactivate --sync "$id" 2>/dev/null || wmctrl -i -a "$id"
asked=$(millis)
key Next
wait_title "$id" "^ZUNK! Musicdisk - SID$" 30
key Next
for _ in $(seq 300); do [ "$(grep -c . "$WORK/player.err" || true)" = 2 ] && break; sleep 0.1; done
opened=$(millis)
key Prior
key Prior
wait_title "$id" "^ZUNK! Musicdisk - beyond the horizon$" 30
back=$(millis)
key q
wait_exit 30
ended=$(millis)
[ "$EXIT_STATUS" = 0 ] || fail "page down: exit status $EXIT_STATUS"
said_stopped 3
[ ! -e "$folder/temp.mod" ] || fail "temp.mod is left behind"
note "page down: both opened in $((opened - asked)) ms, back at the module $((back - opened)) ms later, q took $((ended - back)) ms"
echo "PASS"
