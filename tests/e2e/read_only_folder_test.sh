#!/usr/bin/env bash
# The real player in a folder it cannot write to (a read-only bind mount of its own, which stops
# root as well): temp.mod cannot be made, so modules play from private copies in $XDG_RUNTIME_DIR
# and one line on stderr says so; the first module and a SID song are heard; closing ends it with
# status 0, the private copies are gone and the folder is as it was. Before, every module of such a
# disk was silent. As root it needs a mount namespace (unshare -m), and is skipped without one; for
# any other user the folder's mode (0555) is enough.
source "$(dirname "$0")/lib.sh"
probe="$WORK/probe"
mkdir -p "$probe"
if [ "$(id -u)" != 0 ]; then
  how=mode
  reason="Permission denied"
elif unshare -m sh -c "mount --bind '$probe' '$probe' && mount -o remount,bind,ro '$probe' && ! touch '$probe/x'" 2>/dev/null; then
  how=mount
  reason="Read-only file system"
else
  echo "SKIP: no read-only bind mount here (needs root and unshare -m)"
  exit 77
fi
start_display
use_disk_audio
export ZUNK_SOUND_SETUP=default
runtime="$WORK/runtime"
mkdir -m 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"

folder=$(make_folder "$ZUNK_BUILD/fixture-disk")
before=$(cd "$folder" && sha256sum * | sort)
if [ "$how" = mode ]; then
  chmod 555 "$folder"
  (cd "$folder" && exec "$ZUNK" >"$WORK/player.out" 2>"$WORK/player.err") &
else
  (exec unshare -m sh -c "mount --bind '$folder' '$folder' && mount -o remount,bind,ro '$folder' && cd '$folder' &&
     exec '$ZUNK' >'$WORK/player.out' 2>'$WORK/player.err'") &
fi
PLAYER_PID=$!
id=$(wait_window zunk) || fail "no window"

note "the first module plays from a private copy, and the player says so once"
wait_title "$id" "^ZUNK! Musicdisk - .+$"
note "title: $(window_title "$id")"
expect_sound "the first module"
said=$(grep '^zunk:' "$WORK/player.err" || true)
[ "$(grep -c . <<<"$said")" = 1 ] || fail "expected one line on stderr, got: $said"
grep -q "temp.mod: cannot be made here ($reason); modules play from private copies in $runtime" <<<"$said" ||
  fail "the line does not say why: $said"
note "said: $said"
# Other programs keep their own things in the runtime folder too (D-Bus does).
copies() { (cd "$runtime" && ls -d zunk-module-* 2>/dev/null) || true; }
copies=$(copies)
[ "$(wc -w <<<"$copies")" = 1 ] || fail "expected one private copy, found: $copies"
[ "$(stat -c %a "$runtime/$copies")" = 600 ] || fail "the private copy is not mode 600"

note "the SID package's icon dropped on the record plays, and the module's copy is gone"
drop_icon_and_listen "$id" 87 "^ZUNK! Musicdisk - SID$" "the SID tune"
[ -z "$(copies)" ] || fail "the module's private copy is still there: $(copies)"

note "closing ends the player with status 0; the folder is as it was"
close_window "$id"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
[ "$(grep -c '^zunk:' "$WORK/player.err")" = 1 ] || fail "more said on stderr: $(cat "$WORK/player.err")"
[ "$(cd "$folder" && sha256sum * | sort)" = "$before" ] || fail "the folder changed: $(ls "$folder")"
[ -z "$(copies)" ] || fail "a private copy is left: $(copies)"
echo "PASS"
