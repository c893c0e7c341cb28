#!/usr/bin/env bash
# The demo disk as the README's first command plays it: the player in a fresh copy of the built disk,
# its sound recorded by SDL's disk driver. The first song is named and heard; its frame must be the
# frame `znk preview` composes for the same disk wherever nothing moves (the deck, the strip's icons
# and arrows, the knob), and nothing in it may be pure red. The SID package's icon dropped on the
# record opens it: its first tune is named, heard and drawn as the preview draws it. Closing ends
# the player cleanly.
source "$(dirname "$0")/lib.sh"
DISK=${ZUNK_DEMO_DISK:-$ZUNK_BUILD/demo-disk}
[ -f "$DISK/system.dat" ] || fail "no demo disk in $DISK (build the target demo_disk)"
start_display
use_disk_audio
export ZUNK_SOUND_SETUP=default

folder=$(make_folder "$DISK")
files=$(ls "$folder" | sort | tr '\n' ' ')
now_ms() { date +%s%3N; }
started=$(now_ms)
start_player "$folder"
id=$(wait_window zunk) || fail "no window"

note "start-up opens Tracker Classics and plays its first song"
wait_title "$id" "^ZUNK! Musicdisk - beyond the horizon$"

note "the first frame is the preview's wherever nothing moves"
# The preview reads a copy of its own, so the player's folder stays as the player left it. The
# frames and masks are made in the work folder, which a failing run leaves under the artefacts.
preview_folder=$(make_folder "$DISK" preview)
preview() { "$ZNK" preview --force "$preview_folder" "$WORK/$1.png" "${@:2}" >/dev/null || fail "znk preview ${*:2}"; }
# Tick 0 is the arm without sway, at the start of the song.
preview preview --tick 0
# What moves by the time of a screenshot: the record (radius 115, with a pixel to spare for its edge)
# and every pixel the arm changes from the preview, at either end of its sway (157 and 471 ms) and
# at each second of the song up to a reach: a module's position moves the arm on. Three pixels more
# cover the angles between those drawn, at which the arm's texels fall on other pixels.
convert -size 400x300 xc:black -fill white -draw "circle 116,172 116,288" "$WORK/reach.png"
reach=-1
widen_reach() {
  reach=$((reach + 1))
  for sway in 157 471; do
    preview arm --tick "$sway" --played $((reach * 1000))
    compare -fuzz 0 -metric AE -compose src -highlight-color white -lowlight-color black \
      "$WORK/arm.png" "$WORK/preview.png" "$WORK/arm-moved.png" 2>/dev/null || true
    convert "$WORK/reach.png" "$WORK/arm-moved.png" -compose lighten -composite "$WORK/reach.png"
  done
  convert "$WORK/reach.png" -morphology Dilate Disk:3 -colorspace gray "$WORK/moving.png"
}
widen_reach
white_in() { convert "$1" -crop "$2" +repage -format '%[fx:round(mean*w*h)]' info:; }
# How many pixels of the shot outside what moves differ from the preview.
differing_where_still() {
  compare -fuzz 0 -metric AE -compose src -highlight-color white -lowlight-color black \
    "$1" "$WORK/preview.png" "$WORK/differs.png" 2>/dev/null || true
  convert "$WORK/differs.png" \( "$WORK/moving.png" -negate \) -compose multiply -composite -colorspace gray \
    "$WORK/differs-where-still.png"
  white_in "$WORK/differs-where-still.png" 400x300+0+0
}

# The player draws its first frame some time after it names the song, later on a busy machine: the
# window is photographed until its still parts are the preview's, for up to 30 s. Until the strip,
# which never moves, is the preview's, the window shows no frame yet. A shot is compared with the
# arm at the song's start first; only where it differs is the arm allowed on, a second of the song
# at a time, up to as long as the player has run (plus a second its device may have mixed ahead).
differing="all the strip's"
for _ in $(seq 60); do
  shot=$(screenshot "$id" started)
  ran=$(( ($(now_ms) - started + 999) / 1000 + 1 ))
  [ "$(region_difference "$shot" "$WORK/preview.png" 400x45+0+0)" = 0 ] || { sleep 0.5; continue; }
  differing=$(differing_where_still "$shot")
  while [ "$differing" != 0 ] && [ "$reach" -lt "$ran" ]; do
    widen_reach
    differing=$(differing_where_still "$shot")
  done
  [ "$differing" = 0 ] && break
  sleep 0.5
done
# The mask must leave the strip, its arrows and icons, and the knob to be compared, and most of the deck.
[ "$(white_in "$WORK/moving.png" 400x45+0+0)" = 0 ] || fail "the moving parts reach into the icon strip"
[ "$(white_in "$WORK/moving.png" 28x18+309+187)" = 0 ] || fail "the moving parts reach the knob"
moving=$(white_in "$WORK/moving.png" 400x300+0+0)
[ "$moving" -lt 60000 ] || fail "$moving pixels counted as moving, half the frame"
[ "$differing" = 0 ] || fail "$differing still pixels differ from the preview (see differs-where-still.png)"
note "$((120000 - moving)) still pixels equal the preview's, $reach s of the song allowed for"

note "nothing shows pure red, nor the near-red an opaque key pixel is stored as"
red=$(convert "$shot" -fx 'r > 0.94 && g < 0.06 && b < 0.06' -colorspace gray -format '%[fx:round(mean*w*h)]' info:)
[ "$red" = 0 ] || fail "$red pure red pixels in the first frame"

expect_sound "the first module"
[ -e "$folder/temp.mod" ] || fail "no temp.mod while the first module plays"

note "the SID package's icon dropped on the record opens it"
drop_icon_and_listen "$id" 87 "^ZUNK! Musicdisk - SID$" "the first SID tune"
preview sid-open --open 1
wait_still_parts "$id" sid-open "$WORK/sid-open.png" "with SID Sessions open"

note "closing ends the player with status 0 and removes temp.mod"
close_window "$id"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
[ ! -e "$folder/temp.mod" ] || fail "temp.mod left behind"
[ "$(ls "$folder" | sort | tr '\n' ' ')" = "$files" ] || fail "the folder changed: $(ls "$folder")"
echo "PASS"
