#!/usr/bin/env bash
# The player's command line, run for real: --help, --version, refused lines, a disk folder and a
# package named from another folder, a folder without packages.
source "$(dirname "$0")/lib.sh"
# A Windows build ends its lines with CR LF: the checks read lines.
lines_of() { tr -d '\r' <"$1"; }

note "--help lists the options and the keys; --version is the project's"
"$ZUNK" --help >"$WORK/help" 2>"$WORK/help.err" || fail "--help: status $?"
lines_of "$WORK/help" | head -n 1 | grep -qx 'Usage: zunk \[OPTIONS\] \[DISK-FOLDER | PACKAGE.znk\]' || fail "--help: $(lines_of "$WORK/help" | head -n 1)"
for item in --sound --scale --unpaced --version "Left, Right" "Up, Down" "Page Up, Page Down" Home "q, Ctrl+Q"; do
  lines_of "$WORK/help" | grep -qF -- "$item" || fail "--help does not mention $item"
done
[ ! -s "$WORK/help.err" ] || fail "--help wrote to stderr"
# Each system's help names what applies there: the desktop's scale variables and the settings file.
if [ -n "${ZUNK_EMULATOR:-}" ]; then
  applies=('%APPDATA%\zunk\zunk.conf') elsewhere=(GDK_SCALE QT_SCALE_FACTOR Xft.dpi '~/.config')
else
  applies=(GDK_SCALE QT_SCALE_FACTOR Xft.dpi '~/.config/zunk/zunk.conf') elsewhere=(APPDATA)
fi
for item in "${applies[@]}"; do lines_of "$WORK/help" | grep -qF -- "$item" || fail "--help does not mention $item"; done
for item in "${elsewhere[@]}"; do ! lines_of "$WORK/help" | grep -qF -- "$item" || fail "--help names $item, which does not apply here"; done
version=$(sed -n 's/^project(zunk VERSION \([0-9.]*\) .*/\1/p' "$ZUNK_SOURCE/CMakeLists.txt")
said=$("$ZUNK" --version | tr -d '\r')
[ "$said" = "zunk $version" ] || fail "--version says '$said', not zunk $version"

note "an unknown option, a bad value and a missing folder: one line on stderr, status 2, no window"
for line in "--bogus" "--scale=12" "--sound=loud" "-q" "$WORK/nowhere"; do
  "$ZUNK" $line >"$WORK/bad.out" 2>"$WORK/bad.err" && status=0 || status=$?
  [ "$status" = 2 ] || fail "zunk $line: status $status"
  [ "$(wc -l <"$WORK/bad.err")" = 1 ] || fail "zunk $line said: $(cat "$WORK/bad.err")"
  [ ! -s "$WORK/bad.out" ] || fail "zunk $line wrote to stdout"
done
lines_of "$WORK/bad.err" | grep -qx "zunk: $WORK/nowhere: no such folder or package" || fail "missing folder: $(cat "$WORK/bad.err")"

start_display
disk=$(make_folder "$ZUNK_BUILD/fixture-disk" "my disk")
elsewhere=$(make_folder "" elsewhere)

note "zunk DIR from another folder plays DIR as if started in it"
start_player "$elsewhere" "$disk"
id=$(wait_window zunk) || fail "no window for zunk DIR"
wait_title "$id" "^ZUNK! Musicdisk - beyond the horizon$"
[ -e "$disk/temp.mod" ] || fail "temp.mod is not in the disk's folder"
[ -z "$(ls "$elsewhere")" ] || fail "the starting folder gained: $(ls "$elsewhere")"
close_window "$id"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "zunk DIR: exit status $EXIT_STATUS"
[ ! -e "$disk/temp.mod" ] || fail "temp.mod left in the disk's folder"

note "zunk DIR/x.znk plays that package first, the strip in the catalog's order"
start_player "$elsewhere" --sound=nosound "$disk/3-mixed.znk"
id=$(wait_window zunk) || fail "no window for zunk DIR/x.znk"
wait_title "$id" "^ZUNK! Musicdisk - The big march in space$"
"$ZNK" preview --force "$disk" "$ARTIFACTS/expected-package-first.png" --open 2 >/dev/null
wait_still_parts "$id" package-first "$ARTIFACTS/expected-package-first.png" "with 3-mixed.znk opened first"
xdotool windowactivate --sync "$id" 2>/dev/null || true
xdotool key Prior
wait_title "$id" "^ZUNK! Musicdisk - SID$"
close_window "$id"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "zunk DIR/x.znk: exit status $EXIT_STATUS"

note "a folder without packages is named in one line, then the player ends with status 0"
empty=$(make_folder "" "no packages")
cp "$ZUNK_BUILD/fixture-disk/system.dat" "$empty/"
start_player "$elsewhere" "$empty"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "no packages: exit status $EXIT_STATUS"
lines_of "$WORK/player.err" | grep -qxF "zunk: no packages (*.znk) in $empty" || fail "no packages: stderr says $(cat "$WORK/player.err")"
[ "$(wc -l <"$WORK/player.err")" = 1 ] || fail "no packages: more than one line: $(cat "$WORK/player.err")"

# The programs of a cross-build start through their emulator: the copied tree below is Linux's.
if [ -z "${ZUNK_EMULATOR:-}" ]; then
  note "with no folder, started where there are no packages, the installed player plays its demo disk"
  # An installed tree of its own (bin/zunk, share/zunk/demo-disk), as cmake --install lays it out.
  tree="$WORK/installed tree"
  mkdir -p "$tree/bin" "$tree/share/zunk"
  cp "$ZUNK" "$tree/bin/zunk"
  make_folder "$ZUNK_BUILD/fixture-disk" "installed tree/share/zunk/demo-disk" >/dev/null
  ZUNK="$tree/bin/zunk" start_player "$empty"
  id=$(wait_window zunk) || fail "no window for the demo disk"
  wait_title "$id" "^ZUNK! Musicdisk - beyond the horizon$"
  close_window "$id"
  wait_exit
  [ "$EXIT_STATUS" = 0 ] || fail "the demo disk: exit status $EXIT_STATUS"
  [ ! -s "$WORK/player.err" ] || fail "the demo disk: stderr says $(cat "$WORK/player.err")"
  note "a folder with packages is played, not the demo disk"
  ZUNK="$tree/bin/zunk" start_player "$disk" --sound=nosound
  id=$(wait_window zunk) || fail "no window in a disk folder"
  wait_title "$id" "^ZUNK! Musicdisk - beyond the horizon$"
  [ -e "$disk/temp.mod" ] || fail "the player in a disk's folder did not play that disk"
  close_window "$id"
  wait_exit
fi
echo "PASS"
