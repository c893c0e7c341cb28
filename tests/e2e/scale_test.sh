#!/usr/bin/env bash
# The window's scale under Xvfb: the automatic choice on screens of four sizes and from the
# desktop's own hints, the option and ZUNK_SCALE; at scale 2 a drag at doubled coordinates does what
# it does at scale 1 and the picture is the scale-1 frame with each pixel a 2 x 2 block. The window
# carries the player's icon and its class stays "zunk".
source "$(dirname "$0")/lib.sh"
folder=$(make_folder "$ZUNK_BUILD/fixture-disk")

# Starts the player on a fresh display of the given size with the given environment and arguments,
# checks that its client area is 400N x 300N at the centre, and closes it.
expect_scale() {
  local size=$1 scale=$2 what=$3
  shift 3
  start_display nowm "$size"
  [ -n "${RESOURCES:-}" ] && xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$RESOURCES"
  (cd "$folder" && exec env ZUNK_SOUND_SETUP=nosound "$@" "$ZUNK" ${ARGS:-} >"$WORK/player.out" 2>"$WORK/player.err") &
  PLAYER_PID=$!
  local id width=${size%x*} height=${size#*x}
  id=$(wait_window zunk) || fail "$what: no window"
  wait_title "$id" "^ZUNK! Musicdisk - "
  local expected
  expected="$((400 * scale))x$((300 * scale))+$(((width - 400 * scale) / 2))+$(((height - 300 * scale) / 2))"
  [ "$(window_geometry "$id")" = "$expected" ] || fail "$what: client area $(window_geometry "$id"), not $expected"
  note "$what: scale $scale, client area $expected"
  # Bounded waits: a player or server that does not end is a failure that names itself, not a
  # test that hangs until ctest's timeout.
  kill "$PLAYER_PID"
  wait_exit 60
  stop_display
}

note "auto: the largest N whose window is at most half the screen's height"
expect_scale 1024x768 1 "1024 x 768" env
expect_scale 1920x1080 1 "1920 x 1080" env
expect_scale 2560x1440 2 "2560 x 1440" env
expect_scale 3840x2160 3 "3840 x 2160" env

note "auto: the desktop's own scale where it names one"
expect_scale 1024x768 2 "GDK_SCALE=2" env GDK_SCALE=2
expect_scale 3840x2160 1 "GDK_SCALE=1 on 3840 x 2160" env GDK_SCALE=1
expect_scale 1024x768 2 "QT_SCALE_FACTOR=2.5" env QT_SCALE_FACTOR=2.5
RESOURCES=$'Xft.antialias:\t1\nXft.dpi:\t192\n' expect_scale 1024x768 2 "Xft.dpi 192"
RESOURCES=$'Xft.dpi:\t96\n' expect_scale 2560x1440 2 "Xft.dpi 96 on 2560 x 1440"

note "the option and ZUNK_SCALE"
expect_scale 1920x1080 3 "ZUNK_SCALE=3" env ZUNK_SCALE=3
ARGS="--scale=1" expect_scale 3840x2160 1 "--scale=1 over ZUNK_SCALE=4" env ZUNK_SCALE=4
ARGS="--scale 2" expect_scale 1024x768 2 "--scale 2" env

note "at scale 2 the window carries the player's icon and the class zunk"
start_display wm 1024x768
start_player "$folder" --scale=2
id=$(wait_window zunk) || fail "no window at scale 2"
wait_title "$id" "^ZUNK! Musicdisk - beyond the horizon$"
xprop -id "$id" WM_CLASS | grep -q '"zunk"' || fail "WM_CLASS: $(xprop -id "$id" WM_CLASS)"
xprop -id "$id" -notype 32c _NET_WM_ICON >"$WORK/icon.txt"
icon=$(head -c 200 "$WORK/icon.txt")
[[ "$icon" == "_NET_WM_ICON = 128, 128, "* ]] || fail "no 128 x 128 _NET_WM_ICON: $icon"

note "at scale 2 a drag at doubled coordinates opens the SID package, as (87, 22) to (116, 172) does at 1"
pointer_drag "$id" 174 44 232 344
wait_title "$id" "^ZUNK! Musicdisk - SID$"
"$ZUNK_BUILD/tools/znk/znk" preview --force "$folder" "$ARTIFACTS/expected-sid-open.png" --open 1 >/dev/null
# The frame with the package open comes some time after the title, later on a busy machine.
for _ in $(seq 60); do
  shot=$(screenshot "$id" scale-2)
  convert "$shot" -sample 50% "$WORK/shrunk.png"
  [ "$(region_difference "$WORK/shrunk.png" "$ARTIFACTS/expected-sid-open.png" 400x45+0+0)" = 0 ] && break
  sleep 0.5
done
[ "$(identify -format %wx%h "$shot")" = 800x600 ] || fail "screenshot is $(identify -format %wx%h "$shot")"

note "the scale-2 picture is the scale-1 frame with each pixel a 2 x 2 block"
convert "$WORK/shrunk.png" -sample 200% "$WORK/grown.png"
n=$(region_difference "$shot" "$WORK/grown.png" 800x600+0+0)
[ "$n" = 0 ] || fail "$n pixels of the scale-2 picture are not part of a uniform 2 x 2 block"
expect_still_parts "$WORK/shrunk.png" "$ARTIFACTS/expected-sid-open.png" "the scale-2 picture shrunk by 2"

note "the knob at doubled coordinates sets the volume as at scale 1"
pointer_drag "$id" 646 394 646 590 8
"$ZUNK_BUILD/tools/znk/znk" preview --force "$folder" "$ARTIFACTS/expected-knob.png" --open 1 >/dev/null
# Waits (up to 30 s) for the frame that shows the knob moved.
for _ in $(seq 60); do
  shot=$(screenshot "$id" knob-down)
  convert "$shot" -sample 50% "$WORK/knob-down.png"
  [ "$(region_difference "$WORK/knob-down.png" "$ARTIFACTS/expected-knob.png" 28x18+309+187)" != 0 ] && break
  sleep 0.5
done
[ "$(region_difference "$WORK/knob-down.png" "$ARTIFACTS/expected-knob.png" 28x18+309+187)" != 0 ] ||
  fail "the knob is still at the top after a drag to the bottom"
close_window "$id"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
echo "PASS"
