#!/usr/bin/env bash
# The installed tree: `cmake --install` into a fresh prefix puts every file where the desktop looks
# for it, the desktop entry, the MIME type and the manual pages pass their checkers, and the installed
# player plays the installed demo disk from another folder, also as a user for whom it is read-only.
source "$(dirname "$0")/lib.sh"
prefix="$WORK/prefix"
cmake --install "$ZUNK_BUILD" --prefix "$prefix" >"$WORK/install.log" 2>&1 || { cat "$WORK/install.log" >&2; fail "cmake --install"; }

note "every file in its place"
for f in bin/zunk bin/znk share/applications/zunk.desktop share/mime/packages/zunk.xml share/man/man1/zunk.1 \
         share/zunk/demo-disk/system.dat share/zunk/demo-disk/1-tracker-classics.znk; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
[ -x "$prefix/bin/zunk" ] && [ -x "$prefix/bin/znk" ] || fail "the programs are not executable"
[ "$(ls "$prefix/share/zunk/demo-disk" | sort | tr '\n' ' ')" = "$(cd "$ZUNK_BUILD/demo-disk" && ls system.dat *.znk | sort | tr '\n' ' ')" ] ||
  fail "the installed demo disk is not the built one: $(ls "$prefix/share/zunk/demo-disk")"
for size in 16 22 24 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/zunk.png"
  [ -f "$icon" ] || fail "no ${size}x$size icon"
  [ "$(identify -format %wx%h "$icon")" = "${size}x$size" ] || fail "the ${size}x$size icon is $(identify -format %wx%h "$icon")"
done
for f in share/man/man1/znk.1 share/bash-completion/completions/znk; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
bash -n "$prefix/share/bash-completion/completions/znk" || fail "znk's completion is not valid bash"

note "the desktop entry, the MIME type and the manual pages pass their checkers"
desktop-file-validate "$prefix/share/applications/zunk.desktop" || fail "desktop-file-validate"
grep -qx 'Exec=zunk %f' "$prefix/share/applications/zunk.desktop" || fail "the entry does not start zunk %f"
grep -qx 'MimeType=application/x-zunk-package;' "$prefix/share/applications/zunk.desktop" || fail "the entry does not open packages"
update-mime-database "$prefix/share/mime" || fail "update-mime-database"
grep -q '<glob pattern="\*.znk"/>' "$prefix/share/mime/application/x-zunk-package.xml" ||
  fail "the MIME database has no application/x-zunk-package for *.znk"
for page in "$prefix"/share/man/man1/*.1; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man cannot format $page"
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$prefix/share/man/man1/zunk.1" 2>/dev/null | grep -q 'Page Up' || fail "the manual page lists no keys"

start_display
elsewhere=$(make_folder "" elsewhere)
installed="$prefix/bin/zunk"

note "the installed player plays the installed demo disk, started from another folder"
(cd "$elsewhere" && exec env ZUNK_SOUND_SETUP=nosound "$installed" "$prefix/share/zunk/demo-disk" >"$WORK/player.out" 2>"$WORK/player.err") &
PLAYER_PID=$!
id=$(wait_window zunk) || fail "no window for the installed player"
wait_title "$id" "^ZUNK! Musicdisk - beyond the horizon$"
close_window "$id"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
[ -z "$(ls "$elsewhere")" ] || fail "the starting folder gained: $(ls "$elsewhere")"
[ ! -e "$prefix/share/zunk/demo-disk/temp.mod" ] || fail "temp.mod left in the installed disk"

note "started with no folder in one without packages (from the desktop's menu), it plays the installed demo disk"
(cd "$elsewhere" && exec env ZUNK_SOUND_SETUP=nosound "$installed" >"$WORK/player.out" 2>"$WORK/player.err") &
PLAYER_PID=$!
id=$(wait_window zunk) || fail "no window for the installed player started with no folder"
wait_title "$id" "^ZUNK! Musicdisk - beyond the horizon$"
[ -e "$prefix/share/zunk/demo-disk/temp.mod" ] || fail "the installed demo disk is not the one playing"
close_window "$id"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
[ -z "$(ls "$elsewhere")" ] || fail "the starting folder gained: $(ls "$elsewhere")"

note "for a user who cannot write it, the installed disk plays all the same, modules and SID tunes"
# As root the files' modes do not stop writing: the player then runs as nobody.
chmod -R a-w "$prefix/share/zunk"
as_user=()
if [ "$(id -u)" = 0 ]; then
  command -v runuser >/dev/null || { echo "runuser is missing: cannot play as a user"; exit 77; }
  chmod 755 "$WORK"
  as_user=(runuser -u nobody --)
fi
(cd / && exec "${as_user[@]}" env ZUNK_SOUND_SETUP=nosound DISPLAY="$DISPLAY" "$installed" \
   "$prefix/share/zunk/demo-disk" >"$WORK/player.out" 2>"$WORK/player.err") &
PLAYER_PID=$!
id=$(wait_window zunk) || fail "no window for the installed player on the read-only disk"
wait_title "$id" "^ZUNK! Musicdisk - beyond the horizon$"
xdotool windowactivate --sync "$id" 2>/dev/null || true
xdotool key Next
wait_title "$id" "^ZUNK! Musicdisk - SID$"
close_window "$id"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS on the read-only disk"
[ ! -e "$prefix/share/zunk/demo-disk/temp.mod" ] || fail "temp.mod in the read-only disk"
chmod -R u+w "$prefix/share/zunk"
echo "PASS"
