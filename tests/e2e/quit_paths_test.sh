#!/usr/bin/env bash
# The ways a player ends besides its close box, each while a module plays from temp.mod: SIGHUP (its
# terminal closed), SIGQUIT and the other signals a user can send that kill by default (SIGUSR1,
# SIGUSR2, SIGALRM, a real-time one) end it as SIGTERM does, with status 0 and the shutdown run; so
# does the X server going away (Xlib's own answer was exit(1) from inside the call that met it). In
# every case temp.mod is gone afterwards. Before, the signals killed the player on the spot and left
# temp.mod behind. An X server that stops answering (stopped) holds the player in a call that never
# returns: SIGTERM still ends it within seconds, status 0, temp.mod gone, both while the module plays
# and during start-up, before the window exists (where the player waits for the server to greet it).
# Then a player whose stderr is a pipe nobody reads any more (`zunk 2>&1 | head -n 1`) plays on when
# it has something to say, and ends as usual.
source "$(dirname "$0")/lib.sh"
export ZUNK_SOUND_SETUP=nosound
for way in SIGHUP SIGQUIT SIGTERM SIGUSR1 SIGUSR2 SIGALRM SIGRTMIN+3 "X server killed"; do
  note "$way"
  start_display
  folder=$(make_folder "$ZUNK_BUILD/fixture-disk" "disk-${way// /-}")
  rm -f "$XDG_CONFIG_HOME/zunk/zunk.conf"
  start_player "$folder"
  id=$(wait_window zunk) || fail "$way: no window"
  wait_title "$id" "^ZUNK! Musicdisk - .+$"
  [ -f "$folder/temp.mod" ] || fail "$way: no temp.mod while the module plays"
  expected=0
  case $way in
    SIG*) kill -s "${way#SIG}" "$PLAYER_PID" ;;
    *) kill "$XVFB_PID"; XVFB_PID= ;;
  esac
  wait_exit 30
  [ "$EXIT_STATUS" = "$expected" ] || fail "$way: exit status $EXIT_STATUS, expected $expected"
  [ "$way" != "X server killed" ] || grep -q "X server has gone" "$WORK/player.err" || fail "$way: not said"
  # The shutdown ran to its end, which writes the settings.
  [ -f "$XDG_CONFIG_HOME/zunk/zunk.conf" ] || fail "$way: the settings were not written"
  [ ! -e "$folder/temp.mod" ] || fail "$way: temp.mod is left behind"
  note "$way: status $EXIT_STATUS, temp.mod gone; said: $(tr '\n' ' ' <"$WORK/player.err")"
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  WM_PID= XVFB_PID=
done

# A stopped server takes connections and never answers them.
stop_server() { kill -STOP "$XVFB_PID"; }
end_stopped_server() { kill -KILL "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; XVFB_PID=; }

note "SIGTERM with the X server stopped while the module plays"
start_display nowm
folder=$(make_folder "$ZUNK_BUILD/fixture-disk" disk-stopped)
start_player "$folder"
id=$(wait_window zunk) || fail "stopped server: no window"
wait_title "$id" "^ZUNK! Musicdisk - .+$"
[ -f "$folder/temp.mod" ] || fail "stopped server: no temp.mod while the module plays"
stop_server
kill -TERM "$PLAYER_PID"
wait_exit 30
[ "$EXIT_STATUS" = 0 ] || fail "stopped server: exit status $EXIT_STATUS, expected 0"
[ ! -e "$folder/temp.mod" ] || fail "stopped server: temp.mod is left behind"
note "stopped server: status 0, temp.mod gone; said: $(tr '\n' ' ' <"$WORK/player.err")"
end_stopped_server

note "SIGTERM during start-up, the X server stopped"
start_display nowm
stop_server
folder=$(make_folder "$ZUNK_BUILD/fixture-disk" disk-stopped-start)
start_player "$folder"
# Connected, and waiting for the server's greeting.
connected=
for _ in $(seq 300); do
  kill -0 "$PLAYER_PID" 2>/dev/null || { wait_exit; fail "start-up, stopped server: the player ended (status $EXIT_STATUS): $(cat "$WORK/player.err")"; }
  ls -l "/proc/$PLAYER_PID/fd" 2>/dev/null | grep -q 'socket:' && { connected=1; break; }
  sleep 0.1
done
[ -n "$connected" ] || fail "start-up, stopped server: the player never connected"
kill -TERM "$PLAYER_PID"
wait_exit 30
[ "$EXIT_STATUS" = 0 ] || fail "start-up, stopped server: exit status $EXIT_STATUS, expected 0"
[ ! -e "$folder/temp.mod" ] || fail "start-up, stopped server: temp.mod is left behind"
note "start-up, stopped server: status 0"
end_stopped_server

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
