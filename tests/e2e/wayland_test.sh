#!/usr/bin/env bash
# The player on a Wayland compositor: weston's X11 backend nested in Xvfb, the player on SDL's
# Wayland driver, at output scales 1 and 2 with the scale left to the player (auto takes the
# compositor's). On weston's screen the frame equals znk preview's on the still parts, each frame
# pixel a whole S x S block; the module is heard; a drag of the pointer (which reaches weston's seat
# through its X window) opens the SID package; hidden on another workspace the player stops drawing
# (the compositor stops answering its frame callbacks) and draws again when shown; q ends it. A
# compositor that stops serving (stopped) does not hold the player: the SID tune, which its loop
# feeds, plays on, and SIGTERM ends it with status 0. The compositor killed ends the player with
# status 0 and temp.mod gone.
source "$(dirname "$0")/lib.sh"
command -v weston >/dev/null || { echo "SKIP: weston is needed (package weston)"; exit 77; }
folder=$(make_folder "$ZUNK_BUILD/fixture-disk")
WESTON_PID=
stop_weston() {
  [ -n "$WESTON_PID" ] || return 0
  kill -CONT "$WESTON_PID" 2>/dev/null || true
  kill "$WESTON_PID" 2>/dev/null || true
  for _ in $(seq 300); do kill -0 "$WESTON_PID" 2>/dev/null || break; sleep 0.1; done
  WESTON_PID=
}
# weston goes before its X server, and the test's status stays the one cleanup reports.
trap 'status=$?; set +e; stop_weston; (exit $status); cleanup' EXIT

# Starts weston at output scale $1 in a window of 1024 x 768 points at the top-left of a fresh
# Xvfb, with a runtime folder of its own; sets WESTON_WINDOW. The screen is larger than the window:
# weston's seat takes the pointer when it enters the window, which it cannot do from inside.
start_weston() {
  local scale=$1
  start_display nowm "$((1024 * scale + 64))x$((768 * scale + 64))"
  xdotool mousemove "$((1024 * scale + 32))" "$((768 * scale + 32))"
  export XDG_RUNTIME_DIR="$WORK/runtime-$scale"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  printf '[shell]\nnum-workspaces=2\n' >"$WORK/weston.ini"
  weston --backend=x11-backend.so --socket=zunk-wayland --width=1024 --height=768 --scale="$scale" --idle-time=0 \
    --config="$WORK/weston.ini" >"$WORK/weston-$scale.log" 2>&1 &
  WESTON_PID=$!
  for _ in $(seq 300); do
    WESTON_WINDOW=$(xdotool search --class '^Weston Compositor$' 2>/dev/null | head -n 1 || true)
    [ -S "$XDG_RUNTIME_DIR/zunk-wayland" ] && [ -n "$WESTON_WINDOW" ] && break
    kill -0 "$WESTON_PID" 2>/dev/null || fail "weston did not start: $(tail -n 5 "$WORK/weston-$scale.log")"
    sleep 0.1
  done
  [ -n "$WESTON_WINDOW" ] || fail "weston has no window"
  export WAYLAND_DISPLAY=zunk-wayland
}

# Where the picture $2 lies in the screenshot $1 (both PNG): "X Y" of its top-left pixel, found by
# its first row and checked on every row; nothing when it is not there.
find_picture() {
  convert "$1" -depth 8 rgb:"$WORK/shot.rgb"
  convert "$2" -depth 8 rgb:"$WORK/picture.rgb"
  python3 - "$WORK/shot.rgb" "$(identify -format %w "$1")" "$WORK/picture.rgb" "$(identify -format '%w %h' "$2")" <<'PY'
import sys
shot, width = open(sys.argv[1], 'rb').read(), int(sys.argv[2])
picture = open(sys.argv[3], 'rb').read()
w, h = map(int, sys.argv[4].split())
row = lambda data, stride, x, y, n: data[(y * stride + x) * 3:(y * stride + x + n) * 3]
# The strip's rows (the top 45 at scale 1) never change: they find the frame and must all match.
first = row(picture, w, 0, 0, w)
at = shot.find(first)
while at >= 0:
    y, x = divmod(at // 3, width)
    if at % 3 == 0 and x + w <= width and all(row(shot, width, x, y + r, w) == row(picture, w, 0, r, w) for r in range(h)):
        print(x, y)
        break
    at = shot.find(first, at + 1)
PY
}

for scale in 1 2; do
  note "weston at output scale $scale"
  start_weston "$scale"
  use_disk_audio
  (cd "$folder" && exec env SDL_VIDEODRIVER=wayland ZUNK_SOUND_SETUP=default ZUNK_LOOP_STATS=1 "$ZUNK" \
     >"$WORK/player.out" 2>"$WORK/player.err") &
  PLAYER_PID=$!
  "$ZNK" preview --force "$folder" "$WORK/expected.png" >/dev/null
  "$ZNK" preview --force "$folder" "$WORK/expected-sid.png" --open 1 >/dev/null
  # The strip of the frame at the output's scale finds the frame on weston's screen.
  convert "$WORK/expected.png" -crop 400x45+0+0 +repage -sample "$((scale * 100))%" "$WORK/strip.png"
  at=
  for _ in $(seq 120); do
    kill -0 "$PLAYER_PID" 2>/dev/null || fail "the player ended: $(cat "$WORK/player.err")"
    import -window "$WESTON_WINDOW" "$WORK/screen.png" 2>/dev/null || true
    [ -s "$WORK/screen.png" ] && at=$(find_picture "$WORK/screen.png" "$WORK/strip.png")
    [ -n "$at" ] && break
    sleep 0.5
  done
  [ -n "$at" ] || { cp "$WORK/screen.png" "$ARTIFACTS/screen-$scale.png"; fail "scale $scale: the frame is not on weston's screen"; }
  read -r x y <<<"$at"
  note "the frame is at $x,$y of weston's screen"
  # The whole frame, shrunk back to frame pixels: the still parts are znk preview's, and each frame
  # pixel was a whole block of the output's pixels.
  shot_frame() {
    import -window "$WESTON_WINDOW" "$WORK/screen.png"
    convert "$WORK/screen.png" -crop "$((400 * scale))x$((300 * scale))+$x+$y" +repage "$ARTIFACTS/frame-$scale-$1.png"
    convert "$ARTIFACTS/frame-$scale-$1.png" -sample "$((10000 / scale / 100))%" "$WORK/frame-$1.png"
  }
  shot_frame start
  expect_still_parts "$WORK/frame-start.png" "$WORK/expected.png" "scale $scale, at start"
  convert "$WORK/frame-start.png" -sample "$((scale * 100))%" "$WORK/grown.png"
  n=$(region_difference "$ARTIFACTS/frame-$scale-start.png" "$WORK/grown.png" "$((400 * scale))x$((300 * scale))+0+0")
  [ "$n" = 0 ] || fail "scale $scale: $n pixels are not part of a whole $scale x $scale block"
  expect_sound "scale $scale: the module"

  note "a drag from the SID package's icon to the record opens it"
  xdotool mousemove --window "$WESTON_WINDOW" $((x + 87 * scale)) $((y + 22 * scale)); sleep 0.2
  xdotool mousedown 1; sleep 0.1
  for i in $(seq 1 10); do
    xdotool mousemove --window "$WESTON_WINDOW" $((x + (87 + 29 * i / 10) * scale)) $((y + (22 + 150 * i / 10) * scale))
    sleep 0.03
  done
  sleep 0.1; xdotool mouseup 1
  opened=
  for _ in $(seq 60); do
    shot_frame sid
    [ "$(region_difference "$WORK/frame-sid.png" "$WORK/expected-sid.png" 400x45+0+0)" = 0 ] && { opened=1; break; }
    sleep 0.5
  done
  [ -n "$opened" ] || fail "scale $scale: the drag did not open the SID package"
  expect_still_parts "$WORK/frame-sid.png" "$WORK/expected-sid.png" "scale $scale, the SID package open"
  expect_sound "scale $scale: the SID tune"

  hidden=0
  if [ "$scale" = 1 ]; then
    note "on another workspace the player draws nothing; back on its own it draws again"
    xdotool key super+Down
    sleep 4
    hidden=3  # at least: a callback unanswered for a second means hidden
    xdotool key super+Up
    for _ in $(seq 60); do
      shot_frame back
      [ "$(region_difference "$WORK/frame-back.png" "$WORK/expected-sid.png" 400x45+0+0)" = 0 ] && break
      sleep 0.5
    done
    expect_still_parts "$WORK/frame-back.png" "$WORK/expected-sid.png" "scale $scale, shown again"
  fi

  note "q ends the player"
  xdotool mousemove --window "$WESTON_WINDOW" $((x + 200 * scale)) $((y + 100 * scale))
  xdotool key q
  wait_exit
  [ "$EXIT_STATUS" = 0 ] || fail "scale $scale: exit status $EXIT_STATUS"
  [ ! -e "$folder/temp.mod" ] || fail "scale $scale: temp.mod left behind"
  # At most a frame a refresh (60 Hz here) of the time it was shown: none for the seconds hidden.
  stats=$(grep -oE '[0-9]+ frames \([0-9]+ skipped\) in [0-9.]+ s' "$WORK/player.err") || fail "no loop statistics"
  read -r frames seconds < <(awk '{print $1, $6}' <<<"$stats")
  note "scale $scale: $stats"
  awk -v f="$frames" -v s="$seconds" -v h="$hidden" 'BEGIN { exit !(f <= 60 * (s - h) + 30) }' ||
    fail "scale $scale: $frames frames in $seconds s, $hidden s of them hidden"
  stop_weston
  stop_display
done
start_wayland_player() {
  (cd "$folder" && exec env SDL_VIDEODRIVER=wayland ZUNK_SOUND_SETUP=default "$ZUNK" "$@" >"$WORK/player.out" 2>"$WORK/player.err") &
  PLAYER_PID=$!
}

note "the compositor stopped: the SID tune plays on, and SIGTERM ends the player"
start_weston 1
use_disk_audio
start_wayland_player 2-sid.znk
expect_sound "the SID tune"
kill -STOP "$WESTON_PID"
# What the loop had fed the device before is played out within a second; what follows it fed since.
sound_wait "$(sound_mark)" 1
expect_sound "the compositor stopped: the SID tune"
kill -TERM "$PLAYER_PID"
wait_exit 30
[ "$EXIT_STATUS" = 0 ] || fail "compositor stopped: exit status $EXIT_STATUS"
note "compositor stopped: status 0; said: $(grep -v CRITICAL "$WORK/player.err" | tr '\n' ' ')"
kill -CONT "$WESTON_PID"

note "the compositor killed: the player ends"
start_wayland_player
for _ in $(seq 300); do [ -f "$folder/temp.mod" ] && break; sleep 0.1; done
[ -f "$folder/temp.mod" ] || fail "compositor killed: no temp.mod while the module plays"
expect_sound "the module"
kill -KILL "$WESTON_PID"
wait "$WESTON_PID" 2>/dev/null || true
WESTON_PID=
wait_exit 30
[ "$EXIT_STATUS" = 0 ] || fail "compositor killed: exit status $EXIT_STATUS"
[ ! -e "$folder/temp.mod" ] || fail "compositor killed: temp.mod left behind"
note "compositor killed: status 0, temp.mod gone"
stop_display
echo "PASS"
