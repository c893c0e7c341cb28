#!/usr/bin/env bash
# Cancel in the sound set-up, answered by ZUNK_SOUND_SETUP=cancel: the real player under Xvfb ends
# at once with status 0, plays nothing (SDL's disk driver writes no sound) and leaves no temp.mod,
# although its first package starts with a module.
source "$(dirname "$0")/lib.sh"
start_display
use_disk_audio

folder=$(make_folder "$ZUNK_BUILD/fixture-disk")
ZUNK_SOUND_SETUP=cancel start_player "$folder"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
# Every other early end says why on stderr (no display, no window); this one is silent.
[ ! -s "$WORK/player.err" ] || fail "the player said: $(cat "$WORK/player.err")"
[ ! -s "$SDL_DISKAUDIOFILE" ] || fail "sound was played: $(stat -c %s "$SDL_DISKAUDIOFILE") bytes"
[ ! -e "$folder/temp.mod" ] || fail "a module was started: temp.mod is there"
ls "$folder" | sort | tr '\n' ' ' | grep -qx "1-modules.znk 2-sid.znk 3-mixed.znk system.dat " || fail "the folder changed: $(ls "$folder")"
echo PASS
