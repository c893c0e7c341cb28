#!/usr/bin/env bash
# The demo disk as the README's first command plays it: the player in a fresh copy of the built disk,
# without sound. Its first frame must be the frame `znk preview` composes for the same disk wherever
# nothing moves (the deck, the strip's icons and arrows, the knob), nothing in it may be pure red,
# and closing it must end it cleanly.
source "$(dirname "$0")/lib.sh"
DISK=${ZUNK_DEMO_DISK:-$ZUNK_BUILD/demo-disk}
[ -f "$DISK/system.dat" ] || fail "no demo disk in $DISK (build the target demo_disk)"
export ZUNK_SOUND_SETUP=nosound
start_display

folder=$(make_folder "$DISK")
files=$(ls "$folder" | sort | tr '\n' ' ')
start_player "$folder"
id=$(wait_window zunk) || fail "no window"

note "start-up opens Tracker Classics and plays its first song"
wait_title "$id" "^ZUNK! Musicdisk - beyond the horizon$"

note "the first frame is the preview's wherever nothing moves"
# The preview reads a copy of its own, so the player's folder stays as the player left it. The
# frames and masks are made in the work folder, which a failing run leaves under the artefacts.
preview_folder=$(make_folder "$DISK" preview)
frame() { "$ZNK" preview "$preview_folder" "$WORK/$1.png" --tick "$2" >/dev/null || fail "znk preview --tick $2"; }
# Tick 0 is the arm without sway; 157 and 471 ms are its sway at either end, with the record turned.
frame preview 0
frame sway-right 157
frame sway-left 471
# What moves: the record (radius 115, with a pixel to spare for its edge) and every pixel that the
# arm's sway changes, widened by 3 pixels for the little way a module moves the arm on in its first
# seconds.
compare -fuzz 0 -metric AE -compose src -highlight-color white -lowlight-color black \
  "$WORK/sway-right.png" "$WORK/sway-left.png" "$WORK/swept.png" 2>/dev/null || true
convert "$WORK/swept.png" -fill white -draw "circle 116,172 116,288" -morphology Dilate Disk:3 \
  -colorspace gray "$WORK/moving.png"
# The mask must leave the strip, its arrows and icons, and the knob to be compared, and most of the deck.
white_in() { convert "$1" -crop "$2" +repage -format '%[fx:round(mean*w*h)]' info:; }
[ "$(white_in "$WORK/moving.png" 400x45+0+0)" = 0 ] || fail "the moving parts reach into the icon strip"
[ "$(white_in "$WORK/moving.png" 28x18+309+187)" = 0 ] || fail "the moving parts reach the knob"
moving=$(white_in "$WORK/moving.png" 400x300+0+0)
[ "$moving" -lt 60000 ] || fail "$moving pixels counted as moving, half the frame"

# The player draws its first frame some time after it names the song, later on a busy machine: the
# window is photographed until its still parts are the preview's, for up to 30 s.
for _ in $(seq 60); do
  shot=$(screenshot "$id" started)
  compare -fuzz 0 -metric AE -compose src -highlight-color white -lowlight-color black \
    "$shot" "$WORK/preview.png" "$WORK/differs.png" 2>/dev/null || true
  convert "$WORK/differs.png" \( "$WORK/moving.png" -negate \) -compose multiply -composite -colorspace gray \
    "$WORK/differs-where-still.png"
  differing=$(white_in "$WORK/differs-where-still.png" 400x300+0+0)
  [ "$differing" = 0 ] && break
  sleep 0.5
done
[ "$differing" = 0 ] || fail "$differing still pixels differ from the preview (see differs-where-still.png)"
note "$((120000 - moving)) still pixels equal the preview's"

note "nothing shows pure red, nor the near-red an opaque key pixel is stored as"
red=$(convert "$shot" -fx 'r > 0.94 && g < 0.06 && b < 0.06' -colorspace gray -format '%[fx:round(mean*w*h)]' info:)
[ "$red" = 0 ] || fail "$red pure red pixels in the first frame"

note "closing ends the player with status 0 and removes temp.mod"
[ -e "$folder/temp.mod" ] || fail "no temp.mod while the first module plays"
close_window "$id"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
[ ! -e "$folder/temp.mod" ] || fail "temp.mod left behind"
[ "$(ls "$folder" | sort | tr '\n' ' ')" = "$files" ] || fail "the folder changed: $(ls "$folder")"
echo "PASS"
