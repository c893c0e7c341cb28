#!/usr/bin/env bash
# The ways a player ends besides its close box, each while a module plays from temp.mod: SIGHUP (its
# terminal closed), SIGQUIT and the other signals a user can send that kill by default (SIGUSR1,
# SIGUSR2, SIGALRM, a real-time one) end it as SIGTERM does, with status 0 and the shutdown run; when
# the X server goes away Xlib ends it with status 1 ("X connection ... broken"). In every case
# temp.mod is gone afterwards. Before, the signals killed the player on the spot and left temp.mod
# behind. Then a player whose stderr is a pipe nobody reads any more (`zunk 2>&1 | head -n 1`) plays
# on when it has something to say, and ends as usual.
source "$(dirname "$0")/lib.sh"
export ZUNK_SOUND_SETUP=nosound
for way in SIGHUP SIGQUIT SIGTERM SIGUSR1 SIGUSR2 SIGALRM SIGRTMIN+3 "X server killed"; do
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

note "stderr a pipe without a reader"
start_display
folder=$(make_folder "$ZUNK_BUILD/fixture-disk" disk-pipe)
# A folder in temp.mod's place: the first module says so on stderr, which nobody reads.
mkdir "$folder/temp.mod"
mkfifo "$WORK/stderr.fifo"
(cd "$folder" && exec env ZUNK_SOUND_SETUP=nosound "$ZUNK" >"$WORK/player.out" 2>"$WORK/stderr.fifo") &
PLAYER_PID=$!
# The reader opens the pipe and goes at once: the player's stderr leads to a closed pipe.
exec 4<"$WORK/stderr.fifo"
exec 4<&-
id=$(wait_window zunk) || fail "stderr closed: no window"
wait_title "$id" "^ZUNK! Musicdisk - .+$"
# The line about temp.mod went nowhere; the player must still be there to close.
kill -0 "$PLAYER_PID" 2>/dev/null || { wait_exit; fail "stderr closed: the player died (status $EXIT_STATUS) writing to it"; }
close_window "$id"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "stderr closed: exit status $EXIT_STATUS, expected 0"
[ -d "$folder/temp.mod" ] || fail "stderr closed: the folder named temp.mod is gone"
note "stderr closed: played, closed with status 0"
echo "PASS"
