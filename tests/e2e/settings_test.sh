#!/usr/bin/env bash
# The settings the player remembers, under Xvfb and openbox, in a settings file of the test's own
# ($XDG_CONFIG_HOME/zunk/zunk.conf): the device chosen in the sound set-up dialog comes first and is
# preselected next time, the volume and a scale given are kept, --no-config leaves the file alone,
# and a broken file (a FIFO, a line not understood) is one line and the defaults.
source "$(dirname "$0")/lib.sh"
start_display
use_disk_audio
CONF="$XDG_CONFIG_HOME/zunk/zunk.conf"
folder=$(make_folder "$ZUNK_BUILD/fixture-disk")
# The fixture skin's knob is a box of this colour 4 pixels below its place.
knob_colour=210,180,90

# Starts the player with the sound dialog to answer (no ZUNK_SOUND_SETUP) and waits for the dialog.
start_asking() {
  rm -f "$SDL_DISKAUDIOFILE"
  (cd "$folder" && exec env -u ZUNK_SOUND_SETUP "$ZUNK" "$@" >"$WORK/player.out" 2>"$WORK/player.err") &
  PLAYER_PID=$!
  local id=
  for _ in $(seq 600); do
    id=$(xwininfo -root -tree 2>/dev/null | awk '/"ZUNK! Sound Setup"/ {print $1; exit}' || true)
    [ -n "$id" ] && break
    kill -0 "$PLAYER_PID" 2>/dev/null || fail "the player ended without a dialog: $(cat "$WORK/player.err")"
    sleep 0.1
  done
  [ -n "$id" ] || fail "no set-up dialog appeared"
  DIALOG=$id
}
# Whether the dialog is still shown (grep -q on the pipe would end xwininfo early: a failure under
# pipefail).
dialog_shown() {
  local tree
  tree=$(xwininfo -root -tree 2>/dev/null || true)
  grep -q "^ *$DIALOG " <<<"$tree"
}
# The box takes the pointer and keys once it has the focus, which a busy machine gives it late: the
# answer is given again until the box is gone, for up to a minute.
answer_dialog() {
  for _ in $(seq 30); do
    dialog_shown || return 0
    "$@"
    for _ in $(seq 20); do dialog_shown || return 0; sleep 0.1; done
  done
  fail "the set-up dialog took no answer"
}
# The dialog's buttons share its width equally; the one in the middle of three is the second.
click_middle_button() { answer_dialog click_middle_button_once; }
click_middle_button_once() {
  local width height
  eval "$(xwininfo -id "$DIALOG" | awk '/Width:/ {print "width=" $2} /Height:/ {print "height=" $2}')"
  xdotool mousemove --window "$DIALOG" $((width / 2)) $((height - 42))
  sleep 0.2
  xdotool click 1
}
press_return() { answer_dialog press_return_once; }
press_return_once() {
  xdotool windowfocus "$DIALOG" 2>/dev/null || true
  xdotool key Return 2>/dev/null || true
}
key() { xdotool key --delay 40 "$@"; sleep 0.2; }
quit_with_q() {
  xdotool windowactivate --sync "$1" 2>/dev/null || wmctrl -i -a "$1"
  key q
  wait_exit
  [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
}
# Whether SDL's disk driver plays: its file grows only while the device is open.
played_bytes() { sleep 1; stat -c %s "$SDL_DISKAUDIOFILE" 2>/dev/null || echo 0; }
# Waits (up to 60 s) for the device to write; fails with WHAT if it never does.
expect_played() {
  for _ in $(seq 600); do [ "$(stat -c %s "$SDL_DISKAUDIOFILE" 2>/dev/null || echo 0)" -gt 0 ] && return 0; sleep 0.1; done
  fail "$1"
}
# The frame that shows the knob comes some time after the title: photographed until it does, for up
# to 30 s.
knob_at() {
  local shot
  for _ in $(seq 60); do
    shot=$(screenshot "$1" "knob-$2")
    [ "$(pixel_at "$shot" 323 $(($2 + 4)))" = "$knob_colour" ] && return 0
    sleep 0.5
  done
  fail "the knob is not at y $2"
}

note "the first run: no file; the dialog offers the device first; No sound is chosen, the volume turned down"
[ ! -e "$CONF" ] || fail "a settings file before the first run"
start_asking
screenshot "$DIALOG" dialog-first >/dev/null
click_middle_button
id=$(wait_window zunk) || fail "no window after the dialog"
wait_title "$id" "^ZUNK! Musicdisk - beyond the horizon$"
[ "$(played_bytes)" = 0 ] || fail "No sound was chosen, yet the device plays"
xdotool windowactivate --sync "$id" 2>/dev/null || wmctrl -i -a "$id"
key --repeat 4 Down
quit_with_q "$id"
note "the file: $(grep -v '^#' "$CONF" | tr '\n' ' ')"
grep -qx "sound = nosound" "$CONF" || fail "the dialog's choice is not remembered: $(cat "$CONF")"
grep -qx "volume = 48" "$CONF" || fail "the volume is not remembered: $(cat "$CONF")"
grep -qx "scale = auto" "$CONF" || fail "the scale is not auto: $(cat "$CONF")"
if grep -q '^zunk:' "$WORK/player.err"; then fail "the player said: $(cat "$WORK/player.err")"; fi

note "the next run: No sound comes first and Return takes it; the knob starts at 48 of 64 (y 218)"
start_asking
screenshot "$DIALOG" dialog-remembered >/dev/null
press_return
id=$(wait_window zunk) || fail "no window after Return"
wait_title "$id" "^ZUNK! Musicdisk - beyond the horizon$"
[ "$(played_bytes)" = 0 ] || fail "Return took the device, not the remembered No sound"
knob_at "$id" 218
quit_with_q "$id"

note "--no-config: the dialog as it always was (Return takes the device), the knob at the top, the file untouched"
cp "$CONF" "$WORK/conf-before"
start_asking --no-config
press_return
id=$(wait_window zunk) || fail "no window with --no-config"
wait_title "$id" "^ZUNK! Musicdisk - beyond the horizon$"
expect_played "with --no-config Return did not take the device"
knob_at "$id" 196
quit_with_q "$id"
cmp -s "$CONF" "$WORK/conf-before" || fail "--no-config changed the file: $(cat "$CONF")"

note "--sound answers the dialog: it does not show, and the remembered choice stays"
start_player "$folder" --sound=default --scale=2
id=$(wait_window zunk) || fail "no window with --sound"
wait_title "$id" "^ZUNK! Musicdisk - beyond the horizon$"
quit_with_q "$id"
grep -qx "sound = nosound" "$CONF" || fail "an answer from outside the dialog was remembered: $(cat "$CONF")"
grep -qx "scale = 2" "$CONF" || fail "the scale given is not remembered: $(cat "$CONF")"

note "the remembered scale: the next window is 800 x 600"
start_player "$folder"
id=$(wait_window zunk) || fail "no window at the remembered scale"
wait_title "$id" "^ZUNK! Musicdisk - beyond the horizon$"
[ "$(xdotool getwindowgeometry "$id" | awk '/Geometry/ {print $2}')" = 800x600 ] ||
  fail "the window is $(xdotool getwindowgeometry "$id" | awk '/Geometry/ {print $2}'), not 800x600"
quit_with_q "$id"

note "a FIFO where the file should be: the player starts at once, says so in one line, plays with the defaults"
rm -f "$CONF"
mkfifo "$CONF"
start_player "$folder"
id=$(wait_window zunk) || fail "no window with a FIFO as the settings file"
wait_title "$id" "^ZUNK! Musicdisk - beyond the horizon$"
knob_at "$id" 196
quit_with_q "$id"
[ "$(grep -c '^zunk:' "$WORK/player.err")" = 1 ] || fail "said: $(cat "$WORK/player.err")"
grep -q "zunk.conf: a FIFO, not a file; using the default settings" "$WORK/player.err" || fail "said: $(cat "$WORK/player.err")"
[ -f "$CONF" ] && [ ! -p "$CONF" ] || fail "the FIFO was not replaced by a settings file"

note "a line not understood: one line, that setting's default, the others kept"
printf 'volume = loud\nscale = 1\nsound = nosound\n' >"$CONF"
start_player "$folder"
id=$(wait_window zunk) || fail "no window with a broken line"
wait_title "$id" "^ZUNK! Musicdisk - beyond the horizon$"
knob_at "$id" 196
quit_with_q "$id"
[ "$(grep -c '^zunk:' "$WORK/player.err")" = 1 ] || fail "said: $(cat "$WORK/player.err")"
grep -q "zunk.conf: line 1: volume is not 0 to 64; that setting keeps its default" "$WORK/player.err" ||
  fail "said: $(cat "$WORK/player.err")"
grep -qx "volume = 64" "$CONF" || fail "the file was not rewritten whole: $(cat "$CONF")"
grep -qx "sound = nosound" "$CONF" || fail "the good lines were lost: $(cat "$CONF")"
echo PASS
