#!/usr/bin/env bash
# The real player as a person uses it, under Xvfb and openbox, with what it plays recorded by SDL's
# disk audio driver: the first song plays, an icon dropped on the record opens its package, the arm
# picks a song, the knob sets the volume, closing ends it cleanly.
source "$(dirname "$0")/lib.sh"
start_display
use_disk_audio
export ZUNK_SOUND_SETUP=default

folder=$(make_folder "$ZUNK_BUILD/fixture-disk")
start_player "$folder"
id=$(wait_window zunk) || fail "no window"

note "start-up plays the first package's first module"
wait_title "$id" "^ZUNK! Musicdisk - beyond the horizon$"
sound_settles gt 0.01 "the first module"
"$ZNK" preview --force "$folder" "$ARTIFACTS/expected-started.png" --open 0 >/dev/null
wait_still_parts "$id" started "$ARTIFACTS/expected-started.png" "after start-up"

note "the SID package's icon dropped on the record opens it"
drop_icon_and_listen "$id" 87 "^ZUNK! Musicdisk - SID$" "the SID tune"
"$ZNK" preview --force "$folder" "$ARTIFACTS/expected-sid-open.png" --open 1 >/dev/null
wait_still_parts "$id" sid-open "$ARTIFACTS/expected-sid-open.png" "with the SID package open"

note "the mixed package: its first song is a module, the arm swung to its end picks the SID tune"
pointer_drag "$id" 132 22 116 172
wait_title "$id" "^ZUNK! Musicdisk - The big march in space$"
pointer_drag "$id" 245 110 40 265 12
wait_title "$id" "^ZUNK! Musicdisk - SID$"
screenshot "$id" arm-last-song >/dev/null

note "the knob at the bottom silences, back at the top it plays again"
pointer_drag "$id" 323 197 323 295 8
sound_settles lt 0.001 "knob at the bottom"
pointer_drag "$id" 323 286 323 150 8
sound_settles gt 0.01 "knob back at the top"

note "closing ends the player with status 0 and removes temp.mod"
[ -e "$folder/temp.mod" ] || fail "no temp.mod while a module was played"
close_window "$id"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
[ ! -e "$folder/temp.mod" ] || fail "temp.mod left behind"
ls "$folder" | sort | tr '\n' ' ' | grep -qx "1-modules.znk 2-sid.znk 3-mixed.znk system.dat " || fail "the folder changed: $(ls "$folder")"
echo "PASS"
