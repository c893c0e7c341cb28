#!/usr/bin/env bash
# The sound set-up dialog for real: SDL's message box on a private X display, answered from the
# keyboard as a person would, without and with a window manager. Return takes the first device,
# Escape cancels; on Windows, Tab goes from the first device to the next button, No sound.
source "$(dirname "$0")/lib.sh"
PROBE=${ZUNK_PROBE:-$ZUNK_BUILD/tests/e2e/sound_setup_probe}
[ -x "$PROBE" ] || fail "no $PROBE"

start_probe() {
  (cd "$WORK" && exec env -u ZUNK_SOUND_SETUP SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/played.raw" \
    "$PROBE" >"$WORK/probe.out" 2>"$WORK/probe.err") &
  PLAYER_PID=$!
}

# The box's window once it is shown: the tree lists a window before it is mapped, and a key sent
# then would be lost, or (under wine, before the box has set its first button's focus) half lost.
wait_dialog() {
  local id
  for _ in $(seq 600); do
    # The box names itself in UTF-8 only, which xdotool's search does not read.
    id=$(xwininfo -root -tree 2>/dev/null | awk '/"ZUNK! Sound Setup"/ {print $1; exit}' || true)
    if [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
      echo "$id"
      return 0
    fi
    if ! kill -0 "$PLAYER_PID" 2>/dev/null; then
      cat "$WORK/probe.err" >&2
      fail "the probe ended without a dialog${id:+ shown (its window was listed)}; it printed '$(cat "$WORK/probe.out")'"
    fi
    sleep 0.1
  done
  fail "no set-up dialog appeared"
}

# Presses `key` in a new probe's box; the probe's answer is left in ANSWER.
press() {
  local key=$1 id
  start_probe
  id=$(wait_dialog)
  note "dialog $id; pressing $key"
  # The box takes keys once it has the focus, which a busy machine gives it late: the key is pressed
  # again until the probe ends, for up to a minute.
  for _ in $(seq 30); do
    xdotool windowfocus "$id" 2>/dev/null || true
    xdotool key $key 2>/dev/null || true
    for _ in $(seq 20); do kill -0 "$PLAYER_PID" 2>/dev/null || break 2; sleep 0.1; done
  done
  wait_exit
  [ "$EXIT_STATUS" -eq 0 ] || fail "the probe ended with status $EXIT_STATUS"
  ANSWER=$(cat "$WORK/probe.out")
}

# The answer `key` left is `expected`.
expect() {
  local key=$1 expected=$2
  [[ "$ANSWER" == "$expected"* ]] || { cat "$WORK/probe.err" >&2; fail "after $key: '$ANSWER', expected '$expected'"; }
  note "$key: $ANSWER"
}

answer() {
  press "$1"
  expect "$1" "$2"
}

start_display nowm
answer Escape "configured=0"
answer Return "configured=1 driver=device rate=44100"

start_wm
answer Escape "configured=0"
answer Return "configured=1 driver=device rate=44100"
# Windows' box moves the focus with Tab, in the buttons' order: the devices, No sound, Cancel, as on
# Linux (SDL's box on Windows would reverse them unless told).
# Under wine a box shown on a busy machine can take the Return of the pair and not the Tab, once in
# some tens of runs: then the first device is chosen, and the pair is tried once more. A box whose
# Tab does not reach No sound fails both.
if [ -n "${ZUNK_EMULATOR:-}" ]; then
  press "Tab Return"
  if [[ "$ANSWER" == "configured=1 driver=device"* ]]; then
    note "Tab Return chose the first device ('$ANSWER'): the box took the Return and not the Tab; once more"
    press "Tab Return"
  fi
  expect "Tab Return" "configured=1 driver=nosound rate=44100"
fi
echo PASS
