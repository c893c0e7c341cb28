#!/usr/bin/env bash
# The paced loop under Xvfb: a player spinning its record with a module playing, then with a SID
# tune, then minimised, uses well under a core. The bound (30% of one core over a few seconds) is
# loose enough for a busy CI machine; the tight figures are in docs/PERFORMANCE.md, from
# scripts/bench-player. The sound goes through SDL's disk driver at a device's pace, and the run
# ends with no underrun of the SID stream.
source "$(dirname "$0")/lib.sh"
start_display
use_disk_audio
export ZUNK_SOUND_SETUP=default ZUNK_LOOP_STATS=1
bound=30
seconds=3

# CPU time of the player, in clock ticks, user and system.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$PLAYER_PID/stat"; }
# Fails unless the player used at most $bound% of one core over the next $seconds seconds.
expect_cpu_under_bound() {
  local what=$1 start end percent hz
  hz=$(getconf CLK_TCK)
  start=$(cpu_ticks)
  sleep "$seconds"
  end=$(cpu_ticks)
  percent=$(( (end - start) * 100 / hz / seconds ))
  note "$what: $percent% of a core"
  [ "$percent" -le "$bound" ] || fail "$what: $percent% of a core, more than $bound%"
}

folder=$(make_folder "$ZUNK_BUILD/fixture-disk")
start_player "$folder"
id=$(wait_window zunk) || fail "no window"
wait_title "$id" "^ZUNK! Musicdisk - beyond the horizon$"
sleep 0.5
expect_cpu_under_bound "spinning, a module playing"

pointer_drag "$id" 87 22 116 172
wait_title "$id" "^ZUNK! Musicdisk - SID$"
sleep 0.5
mark=$(sound_mark)
expect_cpu_under_bound "spinning, a SID tune playing"
sound_check "$mark" gt 0.01 "the SID tune, paced"

xdotool windowminimize "$id"
sleep 0.5
expect_cpu_under_bound "minimised, a SID tune playing"

close_window "$id"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
stats=$(grep -o 'paced (.*' "$WORK/player.err") || fail "no loop statistics: $(cat "$WORK/player.err")"
note "$stats"
[[ "$stats" =~ ,\ 0\ sound\ underruns ]] || fail "the stream ran dry: $stats"
echo "PASS"
