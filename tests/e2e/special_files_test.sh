#!/usr/bin/env bash
# The real player with special files where it expects its own: a FIFO named like a package or the
# skin, a package replaced by a FIFO while the player runs and then its song started, and a small
# sparse package whose one module declares 2,000,000,000 bytes. Before, each FIFO froze the player
# (the window could not be closed; for system.dat not even SIGTERM ended it), and the sparse
# package made it hold 4 GB and write 2 GB of temp.mod. Now each case is one line on stderr, the
# window closes, the exit status is 0, and the player's peak memory stays under 100 MB.
source "$(dirname "$0")/lib.sh"
start_display

# Runs the player in the folder until its title matches, then closes it; checks its exit and that
# stderr is the one line given (an extended regular expression).
play_and_close() {
  local folder=$1 title=$2 line=$3 said
  start_player "$folder"
  id=$(wait_window zunk) || fail "no window"
  wait_title "$id" "$title"
  "${AFTER_START:-true}"
  close_window "$id"
  wait_exit
  [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
  said=$(cat "$WORK/player.err")
  [ "$(grep -c . <<<"$said")" = 1 ] || fail "expected one line on stderr, got: $said"
  grep -Eq "$line" <<<"$said" || fail "the line does not say it: $said"
  note "said: $said"
}

note "a FIFO named like a package: the others play, the window closes"
folder=$(make_folder "$ZUNK_BUILD/fixture-disk" fifo-package)
mkfifo "$folder/x-fifo.znk"
play_and_close "$folder" "^ZUNK! Musicdisk - beyond the horizon$" \
  '^zunk: x-fifo.znk: cannot be read \(a FIFO, not a file\); its label stays blank$'

note "a FIFO named system.dat: the player draws without a skin, the window closes"
folder=$(make_folder "$ZUNK_BUILD/fixture-disk" fifo-skin)
rm "$folder/system.dat"
mkfifo "$folder/system.dat"
play_and_close "$folder" "^ZUNK! Musicdisk - beyond the horizon$" \
  '^zunk: system.dat: cannot open \(a FIFO, not a file\); drawing without a skin$'

note "a package replaced by a FIFO while the player runs, then its icon dropped on the record"
folder=$(make_folder "$ZUNK_BUILD/fixture-disk" fifo-later)
replace_and_drop() {
  rm "$folder/2-sid.znk"
  mkfifo "$folder/2-sid.znk"
  pointer_drag "$id" 87 22 116 172
  wait_title "$id" "^ZUNK! Musicdisk - SID$"
}
AFTER_START=replace_and_drop play_and_close "$folder" "^ZUNK! Musicdisk - beyond the horizon$" \
  '^zunk: 2-sid.znk: SID song at 20: the package cannot be opened \(a FIFO, not a file\); playing silence$'

note "a sparse package of a few KB whose module declares 2,000,000,000 bytes"
folder=$(make_folder "" sparse)
cp "$ZUNK_BUILD/fixture-disk/system.dat" "$folder/"
le32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))\\x$(printf %02x $(($1 >> 16 & 255)))\\x$(printf %02x $(($1 >> 24 & 255)))"; }
{ printf 'PTR2'; le32 0; le32 0; le32 0; le32 2000000000; cat "$ZUNK_SOURCE/tests/media/jnbscore.mod"; } >"$folder/sparse.znk"
truncate -s 2000000020 "$folder/sparse.znk"
peak_memory() {
  peak=$(awk '/VmHWM/ {print $2}' "/proc/$PLAYER_PID/status")
  note "peak memory: $((peak / 1024)) MB"
  [ "$peak" -lt $((100 * 1024)) ] || fail "the player held $((peak / 1024)) MB"
  [ ! -e "$folder/temp.mod" ] || [ "$(stat -c %s "$folder/temp.mod")" -le $((64 << 20)) ] || fail "temp.mod holds more than 64 MiB"
}
AFTER_START=peak_memory play_and_close "$folder" "^ZUNK! Musicdisk - $" \
  '^zunk: sparse.znk: module at 20: 2000000000 bytes, more than the 64 MiB a module may have; nothing plays$'
[ ! -e "$folder/temp.mod" ] || fail "temp.mod left behind"
