#!/usr/bin/env bash
# Quit signals while the sound set-up dialog is open: the player waits for SDL's box in a child
# process SDL forks, and before, SIGTERM, SIGINT and SIGHUP did nothing until the box was answered
# (minutes later, or never). Now each ends the player at once as Cancel does: the box goes, status 0,
# and nothing of the player's is left in its folder.
source "$(dirname "$0")/lib.sh"

dialog_window() { xwininfo -root -tree 2>/dev/null | awk '/"ZUNK! Sound Setup"/ {print $1; exit}' || true; }

start_display
for signal in TERM INT HUP; do
  note "SIG$signal"
  folder=$(make_folder "$ZUNK_BUILD/fixture-disk" "disk-$signal")
  (cd "$folder" && exec env -u ZUNK_SOUND_SETUP SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/sound-$signal.raw" \
    "$ZUNK" >"$WORK/player.out" 2>"$WORK/player.err") &
  PLAYER_PID=$!
  # The box names itself in UTF-8 only, which xdotool's search does not read.
  for _ in $(seq 600); do
    [ -n "$(dialog_window)" ] && break
    kill -0 "$PLAYER_PID" 2>/dev/null || fail "SIG$signal: the player ended before its dialog: $(cat "$WORK/player.err")"
    sleep 0.1
  done
  [ -n "$(dialog_window)" ] || fail "SIG$signal: no set-up dialog appeared"
  kill -s "$signal" "$PLAYER_PID"
  # At once: a few seconds on a busy machine, where before it waited for the box to be answered.
  wait_exit 20
  [ "$EXIT_STATUS" = 0 ] || fail "SIG$signal: exit status $EXIT_STATUS, expected 0"
  for _ in $(seq 100); do [ -z "$(dialog_window)" ] && break; sleep 0.1; done
  [ -z "$(dialog_window)" ] || fail "SIG$signal: the dialog is still on the screen"
  left=$(cd "$folder" && ls -A | grep -v -E '^(system\.dat|.*\.znk)$' || true)
  [ -z "$left" ] || fail "SIG$signal: left in the folder: $left"
  note "SIG$signal: ended with status 0, the dialog gone, the folder as it was"
done
echo PASS
