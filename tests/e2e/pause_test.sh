#!/usr/bin/env bash
# Pause in the real player, on a private session bus under Xvfb and openbox, with what it plays
# recorded by SDL's disk audio driver: Space pauses, the desktop's Play plays on; minimised, the
# desktop's Pause and PlayPause do the same while the caption scrolls on. Paused is exact silence
# in the recording, and each resumed stretch holds the very samples that `znk wav` renders for the
# song without a pause, from the sample where the pause fell.
if [ -z "${ZUNK_TEST_BUS:-}" ]; then
  command -v dbus-run-session >/dev/null && command -v playerctl >/dev/null ||
    { echo "SKIP: dbus-run-session and playerctl are needed (packages dbus, playerctl)"; exit 77; }
  exec dbus-run-session -- env ZUNK_TEST_BUS=from-dbus-run-session bash "$0" "$@"
fi
ZUNK_TEST_BUS=$DBUS_SESSION_BUS_ADDRESS
source "$(dirname "$0")/lib.sh"
SEAM_PROBE=${ZUNK_SEAM_PROBE:-$ZUNK_BUILD/tests/e2e/seam_probe}
start_display
use_disk_audio
export ZUNK_SOUND_SETUP=default

# Paused for a second of sound: the device keeps taking samples, all of them silence.
hold_paused() {
  local mark
  mark=$(sound_mark)
  sound_wait "$mark" 1
  [ "$(ctl status)" = Paused ] || fail "the pause did not hold: $(ctl status)"
}

folder=$(make_folder "$ZUNK_BUILD/fixture-disk")
start_player "$folder"
id=$(wait_window zunk) || fail "no window"
wait_title "$id" "^ZUNK! Musicdisk - beyond the horizon$"
wait_ctl Playing status
xdotool windowactivate --sync "$id" 2>/dev/null || wmctrl -i -a "$id"
sound_wait "$(sound_mark)" 1.5

note "Space pauses: silence, the title as it was; the desktop's Play plays on"
xdotool key space
wait_ctl Paused status
hold_paused
[ "$(window_title "$id")" = "ZUNK! Musicdisk - beyond the horizon" ] || fail "paused, the title is '$(window_title "$id")'"
[ "$(ctl metadata title)" = "beyond the horizon" ] || fail "paused, the desktop shows '$(ctl metadata title)'"
ctl play
wait_ctl Playing status
sound_settles gt 0.01 "played on"

note "minimised: the desktop's Pause and PlayPause, and the caption scrolls on while paused"
full=$(window_title "$id")
xdotool windowminimize "$id"
ctl pause
wait_ctl Paused status
hold_paused
scrolled_titles "$id" "$full" 3
[ ${#seen[@]} -ge 3 ] || fail "paused and minimised, the caption did not scroll (saw: ${seen[*]-})"
for t in "${seen[@]}"; do [[ "$full $full" == *"$t"* ]] || fail "the caption '$t' is not the title's"; done
ctl play-pause
wait_ctl Playing status
sound_settles gt 0.01 "played on, minimised"
sound_wait "$(sound_mark)" 1

note "quit; the recording against the song rendered without a pause"
ctl stop
wait_ctl Stopped status
close_window "$id" 2>/dev/null || kill "$PLAYER_PID"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
grep -q '^zunk:' "$WORK/player.err" && fail "the player said: $(cat "$WORK/player.err")"
"$ZNK" wav "$folder/1-modules.znk" 0 "$WORK/song.wav" --seconds 30 >/dev/null 2>&1 || fail "znk wav failed"
"$SEAM_PROBE" "$SDL_DISKAUDIOFILE" "$WORK/song.wav" 0.9 >"$WORK/seams.txt" ||
  fail "the recording is not the song with its pauses: $(tr '\n' '|' <"$WORK/seams.txt")"
note "$(tr '\n' '|' <"$WORK/seams.txt")"
grep -qx "2 pauses" "$WORK/seams.txt" || fail "not the two pauses made: $(tr '\n' '|' <"$WORK/seams.txt")"
echo PASS
