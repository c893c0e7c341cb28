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

wait_dialog() {
  local id
  for _ in $(seq 600); do
    # The box names itself in UTF-8 only, which xdotool's search does not read.
    id=$(xwininfo -root -tree 2>/dev/null | awk '/"ZUNK! Sound Setup"/ {print $1; exit}' || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$PLAYER_PID" 2>/dev/null || { cat "$WORK/probe.err" >&2; fail "the probe ended without a dialog"; }
    sleep 0.1
  done
  fail "no set-up dialog appeared"
}

answer() {
  local key=$1 expected=$2 id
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
  local got
  got=$(cat "$WORK/probe.out")
  [[ "$got" == "$expected"* ]] || { cat "$WORK/probe.err" >&2; fail "after $key: '$got', expected '$expected'"; }
  note "$key: $got"
}

start_display nowm
answer Escape "configured=0"
answer Return "configured=1 driver=device rate=44100"

start_wm
answer Escape "configured=0"
answer Return "configured=1 driver=device rate=44100"
# Windows' box moves the focus with Tab, in the buttons' order: the devices, No sound, Cancel, as on
# Linux (SDL's box on Windows would reverse them unless told).
if [ -n "${ZUNK_EMULATOR:-}" ]; then
  answer "Tab Return" "configured=1 driver=nosound rate=44100"
fi
echo PASS
