#!/usr/bin/env bash
# The installed tree: `cmake --install` into a fresh prefix puts every file where the desktop looks
# for it and refreshes the desktop's MIME and entry databases there, the desktop entry, the MIME type
# and the manual pages pass their checkers, an install as root leaves the build folder's owner able to
# install again, and the installed player plays the installed demo disk from another folder, also as
# a user for whom it is read-only.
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
grep -q '<glob pattern="\*.znk"/>' "$prefix/share/mime/application/x-zunk-package.xml" ||
  fail "the MIME database has no application/x-zunk-package for *.znk"
note "the install refreshed the MIME and desktop databases: a *.znk is a package, and ZUNK! opens it"
cp "$ZUNK_BUILD/demo-disk/1-tracker-classics.znk" "$WORK/x.znk"
# The desktop's view of the prefix alone; GNOME's, where xdg-mime asks gio.
desktop=(env XDG_CURRENT_DESKTOP=GNOME XDG_DATA_DIRS="$prefix/share" XDG_DATA_HOME="$WORK/no-data"
         XDG_CONFIG_HOME="$WORK/no-config")
type=$("${desktop[@]}" xdg-mime query filetype "$WORK/x.znk" 2>&1) || true
[ "$type" = application/x-zunk-package ] || fail "xdg-mime takes x.znk for '$type'"
opener=$("${desktop[@]}" xdg-mime query default application/x-zunk-package 2>&1) || true
[ "$opener" = zunk.desktop ] || fail "xdg-mime opens packages with '$opener'"
grep -qx 'application/x-zunk-package=zunk.desktop;' "$prefix/share/applications/mimeinfo.cache" ||
  fail "the desktop entries' database does not name zunk.desktop for packages"

note "an install with sudo leaves install_manifest.txt to the build folder's owner, whose next install works"
if [ "$(id -u)" = 0 ]; then
  # The build folder is lent to uid 65534 as if it had built it, and given back however the test ends.
  owner=$(stat -c %u:%g "$ZUNK_BUILD")
  trap 'status=$?; chown "$owner" "$ZUNK_BUILD" "$ZUNK_BUILD/install_manifest.txt" 2>/dev/null; (exit $status); cleanup' EXIT
  chmod 755 "$WORK"
  chown 65534:65534 "$ZUNK_BUILD"
  cmake --install "$ZUNK_BUILD" --prefix "$WORK/as-root" >"$WORK/install.log" 2>&1 || { cat "$WORK/install.log" >&2; fail "cmake --install as root"; }
  [ "$(stat -c %u:%g "$ZUNK_BUILD/install_manifest.txt")" = 65534:65534 ] ||
    fail "the install as root left install_manifest.txt to $(stat -c %U "$ZUNK_BUILD/install_manifest.txt")"
  # As an install as root leaves it where nothing gives it back.
  chown 0:0 "$ZUNK_BUILD/install_manifest.txt"
  mkdir "$WORK/as-user"
  chown 65534:65534 "$WORK/as-user"
  setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$WORK/as-user" \
    cmake --install "$ZUNK_BUILD" --prefix "$WORK/as-user" >"$WORK/install.log" 2>&1 ||
    { cat "$WORK/install.log" >&2; fail "the owner's install after one as root"; }
  [ -x "$WORK/as-user/bin/zunk" ] && [ -f "$WORK/as-user/share/mime/application/x-zunk-package.xml" ] ||
    fail "the owner's install is not complete"
  chown "$owner" "$ZUNK_BUILD" "$ZUNK_BUILD/install_manifest.txt"
fi

for page in "$prefix"/share/man/man1/*.1; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man cannot format $page"
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$prefix/share/man/man1/zunk.1" 2>/dev/null | grep -q 'Page Up' || fail "the manual page lists no keys"

note "one version, the project's, in both programs and both manual pages"
version=$(sed -n 's/^project(zunk VERSION \([0-9.]*\) .*/\1/p' "$ZUNK_SOURCE/CMakeLists.txt")
[ -n "$version" ] || fail "no version in CMakeLists.txt"
[ "$("$prefix/bin/zunk" --version)" = "zunk $version" ] || fail "zunk --version: $("$prefix/bin/zunk" --version)"
[ "$("$prefix/bin/znk" --version)" = "znk $version" ] || fail "znk --version: $("$prefix/bin/znk" --version)"
for page in zunk znk; do
  head -n 1 "$prefix/share/man/man1/$page.1" | grep -qF "\"ZUNK! $version\"" ||
    fail "$page.1 is titled $(head -n 1 "$prefix/share/man/man1/$page.1")"
done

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
