#!/usr/bin/env bash
# The keys in the real player under Xvfb and openbox: songs, packages and volume change what the
# title says and what is heard (SDL's disk audio driver records it); q and Ctrl+Q end it cleanly.
source "$(dirname "$0")/lib.sh"
start_display
use_disk_audio
export ZUNK_SOUND_SETUP=default

key() { xdotool key --delay 40 "$@"; sleep 0.2; }
# The title stays as it is for a while: a key that should do nothing did nothing.
stays() {
  local id=$1 title=$2
  sleep 0.5
  [ "$(window_title "$id")" = "$title" ] || fail "the title changed to '$(window_title "$id")', not staying '$title'"
}
heard() { sound_settles "$1" "$2" "$3"; }

folder=$(make_folder "$ZUNK_BUILD/fixture-disk")
start_player "$folder"
id=$(wait_window zunk) || fail "no window"
wait_title "$id" "^ZUNK! Musicdisk - beyond the horizon$"
xdotool windowactivate --sync "$id" 2>/dev/null || wmctrl -i -a "$id"

note "Right and Left step through the package's songs, stopping at its ends"
key Right
wait_title "$id" "^ZUNK! Musicdisk - The big march in space$"
key Right
stays "$id" "ZUNK! Musicdisk - The big march in space"
key Left
wait_title "$id" "^ZUNK! Musicdisk - beyond the horizon$"
key Left
stays "$id" "ZUNK! Musicdisk - beyond the horizon"

note "Down turns the volume down step by step to silence, Up back to full"
key --repeat 16 Down
heard lt 0.001 "after 16 steps down"
key --repeat 8 Up
heard gt 0.005 "after 8 steps up"
key --repeat 8 Up
heard gt 0.01 "after 16 steps up"

note "Page Down and Page Up open the next and previous package; Home plays the first song"
key Next
wait_title "$id" "^ZUNK! Musicdisk - SID$"
heard gt 0.01 "the SID package"
key Next
wait_title "$id" "^ZUNK! Musicdisk - The big march in space$"
key Next
stays "$id" "ZUNK! Musicdisk - The big march in space"
key Right
wait_title "$id" "^ZUNK! Musicdisk - SID$"
key Home
wait_title "$id" "^ZUNK! Musicdisk - The big march in space$"
key Prior
wait_title "$id" "^ZUNK! Musicdisk - SID$"
screenshot "$id" after-keys >/dev/null

note "q quits with status 0 and removes temp.mod"
key Prior
wait_title "$id" "^ZUNK! Musicdisk - beyond the horizon$"
[ -e "$folder/temp.mod" ] || fail "no temp.mod while a module plays"
key q
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after q"
[ ! -e "$folder/temp.mod" ] || fail "temp.mod left behind after q"
xdotool search --class zunk >/dev/null 2>&1 && fail "the window is still there after q"

note "Ctrl+Q quits too"
start_player "$folder"
id=$(wait_window zunk) || fail "no window the second time"
wait_title "$id" "^ZUNK! Musicdisk - beyond the horizon$"
xdotool windowactivate --sync "$id" 2>/dev/null || wmctrl -i -a "$id"
key ctrl+q
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after Ctrl+Q"
[ ! -e "$folder/temp.mod" ] || fail "temp.mod left behind after Ctrl+Q"
echo "PASS"
