#!/usr/bin/env bash
# The player in the desktop's media controls, on a private session bus (dbus-run-session) under Xvfb
# and openbox, driven and read with playerctl as a desktop panel or a script would: what plays, the
# next and previous song, the volume (the knob moves, the level halves in SDL's disk audio file),
# the signals when the arm is dragged, the keyboard's media keys, a second player beside the first,
# and the player without a bus.
if [ -z "${ZUNK_TEST_BUS:-}" ]; then
  command -v dbus-run-session >/dev/null && command -v playerctl >/dev/null ||
    { echo "SKIP: dbus-run-session and playerctl are needed (packages dbus, playerctl)"; exit 77; }
  # The whole test runs on a bus of its own, which ends with it.
  exec dbus-run-session -- env ZUNK_TEST_BUS=from-dbus-run-session bash "$0" "$@"
fi
ZUNK_TEST_BUS=$DBUS_SESSION_BUS_ADDRESS
source "$(dirname "$0")/lib.sh"
start_display
use_disk_audio
export ZUNK_SOUND_SETUP=default

# The fixture skin's knob: a box of this colour, 4 pixels below its place (its middle rows are a dark
# line), so its place shows in any screenshot.
knob_colour=210,180,90

folder=$(make_folder "$ZUNK_BUILD/fixture-disk")
start_player "$folder"
id=$(wait_window zunk) || fail "no window"
wait_title "$id" "^ZUNK! Musicdisk - beyond the horizon$"

note "what plays: the module's own name, the package, a track id and the module's length"
wait_ctl "beyond the horizon" metadata title
[ "$(ctl metadata album)" = "1-modules.znk" ] || fail "album '$(ctl metadata album)'"
[ "$(ctl status)" = Playing ] || fail "status '$(ctl status)'"
[ "$(ctl metadata mpris:trackid | tr -d "'")" = /org/zunk/track/0_0 ] || fail "track id '$(ctl metadata mpris:trackid)'"
length=$(ctl metadata mpris:length)
[ "${length:-0}" -gt 1000000 ] || fail "mpris:length '$length' is not the module's length"
[ "$(ctl metadata --format '{{playerName}}')" = zunk ] || fail "not named org.mpris.MediaPlayer2.zunk"
identity=$(gdbus call --session -d org.mpris.MediaPlayer2.zunk -o /org/mpris/MediaPlayer2 \
  -m org.freedesktop.DBus.Properties.Get org.mpris.MediaPlayer2 Identity)
[ "$identity" = "(<'ZUNK!'>,)" ] || fail "Identity $identity"
can_pause=$(gdbus call --session -d org.mpris.MediaPlayer2.zunk -o /org/mpris/MediaPlayer2 \
  -m org.freedesktop.DBus.Properties.Get org.mpris.MediaPlayer2.Player CanPause)
[ "$can_pause" = "(<true>,)" ] || fail "CanPause $can_pause"

note "the signals arrive: the arm dragged to the package's last song"
timeout 60 playerctl -p zunk --follow metadata title >"$WORK/follow-title.txt" 2>/dev/null &
follow_pid=$!
timeout 60 playerctl -p zunk --follow volume >"$WORK/follow-volume.txt" 2>/dev/null &
follow_volume_pid=$!
# Each follower prints what is current once it listens: only then can it hear a change.
for _ in $(seq 600); do [ -s "$WORK/follow-title.txt" ] && [ -s "$WORK/follow-volume.txt" ] && break; sleep 0.1; done
[ -s "$WORK/follow-title.txt" ] && [ -s "$WORK/follow-volume.txt" ] || fail "playerctl --follow printed nothing"
pointer_drag "$id" 245 110 40 265 12
wait_title "$id" "^ZUNK! Musicdisk - The big march in space$"
for _ in $(seq 600); do grep -qx "The big march in space" "$WORK/follow-title.txt" && break; sleep 0.1; done
grep -qx "The big march in space" "$WORK/follow-title.txt" ||
  fail "no signal of the new title; playerctl --follow printed: $(tr '\n' '|' <"$WORK/follow-title.txt")"

note "previous and next change the song, and the window title follows"
ctl previous
wait_title "$id" "^ZUNK! Musicdisk - beyond the horizon$"
wait_ctl "beyond the horizon" metadata title
ctl previous || true  # nothing before the first song (playerctl itself may refuse: CanGoPrevious is false)
sleep 0.5
[ "$(window_title "$id")" = "ZUNK! Musicdisk - beyond the horizon" ] || fail "previous went past the first song"
ctl next
wait_title "$id" "^ZUNK! Musicdisk - The big march in space$"
wait_ctl "The big march in space" metadata title
grep -qx "beyond the horizon" "$WORK/follow-title.txt" || fail "no signal when the bus changed the song"

note "stop ends the song, play starts it again"
ctl stop
wait_ctl Stopped status
[ "$(ctl metadata title)" = "The big march in space" ] || fail "a stopped song lost its name: '$(ctl metadata title)'"
sound_settles lt 0.001 "stopped"
ctl play
wait_ctl Playing status
wait_title "$id" "^ZUNK! Musicdisk - The big march in space$"

note "the volume: 0.5 halves the level and moves the knob to where 32 of 64 is"
ctl previous
wait_title "$id" "^ZUNK! Musicdisk - beyond the horizon$"
# The same two seconds from the song's start at each volume: stop, then play starts it again.
from_start() {
  ctl stop
  wait_ctl Stopped status
  [ -n "${1:-}" ] && { ctl volume "$1"; wait_ctl "$2" volume; }
  ctl play
  wait_ctl Playing status
  # Two seconds of sound, however long a busy machine takes to play them.
  local mark
  mark=$(sound_mark)
  sound_wait "$mark" 2 >&2
  sound_rms_since "$mark" $((mark + 2 * second_of_sound))
}
full=$(from_start)
before=$(screenshot "$id" volume-full)
[ "$(pixel_at "$before" 323 200)" = "$knob_colour" ] || fail "the knob is not at the top to begin with"
half=$(from_start 0.5 0.500000)
note "level at full volume $full, at 0.5 $half"
awk -v f="$full" -v h="$half" 'BEGIN { exit !(f > 0.01 && h / f > 0.45 && h / f < 0.55) }' ||
  fail "volume 0.5 gave a level of $half against $full at full volume"
after=$(screenshot "$id" volume-half)
# 32 of 64 is the knob at y = 241 (the volume is (286 - y) * 0.7111, truncated); it is 18 pixels high.
[ "$(pixel_at "$after" 323 245)" = "$knob_colour" ] || fail "the knob is not at y 241: $(pixel_at "$after" 323 245)"
[ "$(pixel_at "$after" 323 200)" != "$knob_colour" ] || fail "the knob is still at the top"
for _ in $(seq 600); do grep -qx "0.500000" "$WORK/follow-volume.txt" && break; sleep 0.1; done
grep -qx "0.500000" "$WORK/follow-volume.txt" || fail "no signal of the volume: $(tr '\n' '|' <"$WORK/follow-volume.txt")"

note "the knob dragged to the bottom: the volume signal says 0"
pointer_drag "$id" 323 241 323 295 8
wait_ctl 0.000000 volume
for _ in $(seq 600); do tail -n 1 "$WORK/follow-volume.txt" | grep -qx "0.000000" && break; sleep 0.1; done
tail -n 1 "$WORK/follow-volume.txt" | grep -qx "0.000000" || fail "no signal of the knob's drag: $(tr '\n' '|' <"$WORK/follow-volume.txt")"
ctl volume 1.0
wait_ctl 1.000000 volume

note "a SID tune is named by what it says of itself"
pointer_drag "$id" 87 22 116 172
wait_title "$id" "^ZUNK! Musicdisk - SID$"
wait_ctl "The Consultant" metadata title
[ "$(ctl metadata artist)" = Cadaver ] || fail "artist '$(ctl metadata artist)'"
[ "$(ctl metadata album)" = "2-sid.znk" ] || fail "album '$(ctl metadata album)'"

note "the keyboard's media keys, with the window focused"
pointer_drag "$id" 132 22 116 172
wait_title "$id" "^ZUNK! Musicdisk - The big march in space$"
xdotool windowactivate --sync "$id" 2>/dev/null || wmctrl -i -a "$id"
xdotool key XF86AudioNext
wait_title "$id" "^ZUNK! Musicdisk - SID$"
xdotool key XF86AudioPrev
wait_title "$id" "^ZUNK! Musicdisk - The big march in space$"
xdotool key XF86AudioStop
wait_ctl Stopped status
xdotool key XF86AudioPlay
wait_ctl Playing status
xdotool key XF86AudioPlay
wait_ctl Paused status
xdotool key XF86AudioPlay
wait_ctl Playing status

note "a second player on the same bus takes the name of a second instance"
second=$(make_folder "$ZUNK_BUILD/fixture-disk" second)
first_pid=$PLAYER_PID
start_player "$second"
second_pid=$PLAYER_PID
for _ in $(seq 600); do [ "$(playerctl -l 2>/dev/null | grep -c '^zunk')" = 2 ] && break; sleep 0.1; done
players=$(playerctl -l 2>/dev/null | sort | tr '\n' ' ')
[[ "$players" =~ ^zunk\ zunk\.instance$second_pid\ $ ]] || fail "players on the bus: $players"
quit_player() {
  timeout 10 gdbus call --session -d "$1" -o /org/mpris/MediaPlayer2 -m org.mpris.MediaPlayer2.Quit >/dev/null
}
quit_player "org.mpris.MediaPlayer2.zunk.instance$second_pid"
PLAYER_PID=$second_pid
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "the second player's exit status $EXIT_STATUS after Quit"
PLAYER_PID=$first_pid

note "quit through the bus ends the first player cleanly"
kill "$follow_pid" "$follow_volume_pid" 2>/dev/null || true
quit_player org.mpris.MediaPlayer2.zunk
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after Quit"
[ ! -e "$folder/temp.mod" ] || fail "temp.mod left behind"
grep -q '^zunk:' "$WORK/player.err" && fail "the player said: $(cat "$WORK/player.err")"

note "without a session bus the player plays, and says nothing of it"
DBUS_SESSION_BUS_ADDRESS=unix:path=$WORK/no-such-bus start_player "$folder"
id=$(wait_window zunk) || fail "no window without a bus"
wait_title "$id" "^ZUNK! Musicdisk - beyond the horizon$"
expect_sound "without a bus"
close_window "$id"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS without a bus"
grep -q '^zunk:' "$WORK/player.err" && fail "without a bus the player said: $(cat "$WORK/player.err")"

note "with a bus named that does not answer: one line, and the player plays"
: >"$WORK/dead-bus"
DBUS_SESSION_BUS_ADDRESS=unix:path=$WORK/dead-bus start_player "$folder"
id=$(wait_window zunk) || fail "no window with a dead bus"
wait_title "$id" "^ZUNK! Musicdisk - beyond the horizon$"
expect_sound "with a dead bus"
close_window "$id"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS with a dead bus"
[ "$(grep -c '^zunk:' "$WORK/player.err")" = 1 ] || fail "with a dead bus the player said: $(cat "$WORK/player.err")"
note "it said: $(cat "$WORK/player.err")"

note "with a bus that takes connections and never answers: one line, and the player plays"
# A listening socket that nobody accepts or reads: its backlog takes the connection, as a stopped
# dbus-daemon's does. Ended with the test.
python3 -c 'import socket, sys, time
s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.listen(64)
open(sys.argv[1] + ".ready", "w").close(); time.sleep(600)' "$WORK/silent-bus" &
silent_bus_pid=$!
for _ in $(seq 100); do [ -e "$WORK/silent-bus.ready" ] && break; sleep 0.1; done
[ -S "$WORK/silent-bus" ] || fail "no listening socket for the silent bus"
DBUS_SESSION_BUS_ADDRESS=unix:path=$WORK/silent-bus start_player "$folder"
id=$(wait_window zunk 60) || fail "no window with a silent bus"
wait_title "$id" "^ZUNK! Musicdisk - beyond the horizon$"
expect_sound "with a silent bus"
close_window "$id"
wait_exit
kill "$silent_bus_pid" 2>/dev/null || true
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS with a silent bus"
[ "$(grep -c '^zunk:' "$WORK/player.err")" = 1 ] && grep -q 'bus' "$WORK/player.err" ||
  fail "with a silent bus the player said: $(cat "$WORK/player.err")"
note "it said: $(cat "$WORK/player.err")"
echo PASS
