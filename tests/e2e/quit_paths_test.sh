#!/usr/bin/env bash
# The ways a player ends besides its close box, each while a module plays from temp.mod: SIGHUP (its
# terminal closed) and SIGQUIT end it as SIGTERM does, with status 0 and the shutdown run; when the X
# server goes away Xlib ends it with status 1 ("X connection ... broken"). In every case temp.mod is
# gone afterwards. Before, SIGHUP and SIGQUIT killed the player on the spot and all three left
# temp.mod behind.
source "$(dirname "$0")/lib.sh"
export ZUNK_SOUND_SETUP=nosound
for way in SIGHUP SIGQUIT SIGTERM "X server killed"; do
  note "$way"
  start_display
  folder=$(make_folder "$ZUNK_BUILD/fixture-disk" "disk-${way// /-}")
  start_player "$folder"
  id=$(wait_window zunk) || fail "$way: no window"
  wait_title "$id" "^ZUNK! Musicdisk - .+$"
  [ -f "$folder/temp.mod" ] || fail "$way: no temp.mod while the module plays"
  expected=0
  case $way in
    SIG*) kill -s "${way#SIG}" "$PLAYER_PID" ;;
    *) kill "$XVFB_PID"; XVFB_PID= expected=1 ;;
  esac
  wait_exit
  [ "$EXIT_STATUS" = "$expected" ] || fail "$way: exit status $EXIT_STATUS, expected $expected"
  [ ! -e "$folder/temp.mod" ] || fail "$way: temp.mod is left behind"
  note "$way: status $EXIT_STATUS, temp.mod gone; said: $(tr '\n' ' ' <"$WORK/player.err")"
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  WM_PID= XVFB_PID=
done
echo "PASS"
