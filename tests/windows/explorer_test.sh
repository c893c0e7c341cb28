#!/usr/bin/env bash
# zunk.exe as a Windows user meets it, started as Explorer starts it (tests/windows/explorer_probe),
# beside the README that names the sources:
# double-clicked where the zip was unpacked it plays the demo disk beside it, seen and heard; a
# folder that does not exist is said in a message box and the status is 2; folders and packages
# named in Japanese, Cyrillic, emoji and with spaces play, started inside and given by name, and
# such a name is shown as it is; a settings folder of such a name is written.
#   explorer_test.sh EMULATOR explorer_probe.exe ZIP-FOLDER PATH-PREFIX
source "$(dirname "$0")/../e2e/lib.sh"
emulator=$1 probe=$2 zip=$3 prefix=$4
# The names below are UTF-8, as wine reads the command line and the file names.
export LC_ALL=C.UTF-8
[ -f "$zip/zunk.exe" ] || fail "no unpacked zip in $zip (scripts/windows makes it)"
lines_of() { tr -d '\r' <"$1"; }
start_display
use_disk_audio
export ZUNK_SOUND_SETUP=default

# Explorer's start: explore FOLDER PROGRAM [ARGUMENTS...], the program's status from wait_exit;
# with SETTINGS_FOLDER set, the user's %APPDATA% is that folder.
explore() {
  local folder=$1 set=()
  shift
  [ -n "${SETTINGS_FOLDER:-}" ] && set=(--set "APPDATA=$prefix$SETTINGS_FOLDER")
  ("$emulator" "$probe" "${set[@]}" "$prefix$folder" "$@" </dev/null >"$WORK/probe.out" 2>&1) &
  PLAYER_PID=$!
}
# A disk of the fixture's packages under new names: unicode_disk FOLDER NAME...
unicode_disk() {
  local folder=$1 i=0 package
  shift
  mkdir -p "$folder"
  cp "$ZUNK_BUILD/fixture-disk/system.dat" "$folder/"
  for package in "$ZUNK_BUILD"/fixture-disk/*.znk; do
    [ $# -gt 0 ] || break
    cp "$package" "$folder/$1"
    shift
  done
}
plays() {
  local what=$1
  id=$(wait_window zunk) || fail "$what: no window"
  wait_title "$id" "^ZUNK! Musicdisk - beyond the horizon$"
  close_window "$id"
  wait_exit
  [ "$EXIT_STATUS" = 0 ] || fail "$what: exit status $EXIT_STATUS"
  note "$what: played"
}

note "the zip's README names the version and the source packages the programs were built from"
version=$(sed -n 's/^project(zunk VERSION \([0-9.]*\) .*/\1/p' "$ZUNK_SOURCE/CMakeLists.txt")
readme=$(tr -d '\r' <"$zip/README.txt")
! grep -q '@[A-Z]*@' <<<"$readme" || fail "README.txt keeps a placeholder: $(grep '@[A-Z]*@' <<<"$readme")"
grep -qF "ZUNK! $version for Windows" <<<"$readme" || fail "README.txt does not name version $version"
for package in libsdl2 libopenmpt libsidplay libpng1.6 libz-mingw-w64 mingw-w64 gcc-mingw-w64; do
  grep -qE "^  $package [0-9][^ ]*\$" <<<"$readme" || fail "README.txt names no version of the source package $package"
done

note "double-clicked in the unpacked zip, zunk.exe plays the demo disk beside it"
unpacked="$WORK/Downloads/ZUNK"
mkdir -p "$WORK/Downloads"
cp -r "$zip" "$unpacked"
explore "$unpacked" "$prefix$unpacked/zunk.exe"
id=$(wait_window zunk) || fail "no window for the demo disk"
wait_title "$id" "^ZUNK! Musicdisk - beyond the horizon$"
expect_sound "the demo disk's first song"
close_window "$id"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "the demo disk: exit status $EXIT_STATUS"
[ ! -e "$unpacked/demo-disk/temp.mod" ] || fail "temp.mod left in the demo disk"

note "at the display scale of 150% (144 dots per inch) the window is scaled by 2, by the player"
# Windows' scale lives in the user's registry; the prefix's own setting, if it has one, is put back.
desktop='HKCU\Control Panel\Desktop'
before=$("$emulator" reg query "$desktop" /v LogPixels </dev/null 2>/dev/null | tr -d '\r' | awk '$1 == "LogPixels" {print $3}' || true)
put_back() {
  if [ -n "$before" ]; then "$emulator" reg add "$desktop" /v LogPixels /t REG_DWORD /d $((before)) /f
  else "$emulator" reg delete "$desktop" /v LogPixels /f; fi </dev/null >/dev/null 2>&1
}
# lib.sh's cleanup reads the test's status from $?: putting the setting back must not change it.
on_exit() { local code=$?; set +e; put_back; (exit $code); cleanup; }
trap on_exit EXIT
"$emulator" reg add "$desktop" /v LogPixels /t REG_DWORD /d 144 /f </dev/null >/dev/null 2>&1 || fail "reg add LogPixels"
explore "$unpacked" "$prefix$unpacked/zunk.exe"
id=$(wait_window zunk) || fail "no window at 144 dots per inch"
wait_title "$id" "^ZUNK! Musicdisk - beyond the horizon$"
size=$(xwininfo -id "$id" | awk '/^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print w "x" h}')
[ "$size" = 800x600 ] || fail "at 144 dots per inch the window is $size, not 800x600"
close_window "$id"
wait_exit
put_back || fail "the display scale could not be put back"

note "a folder that does not exist is said in a message box; the status is 2"
explore "$WORK" "$prefix$unpacked/zunk.exe" "$prefix$WORK/nowhere"
box=
for _ in $(seq 300); do
  box=$(xdotool search --onlyvisible --name '^ZUNK!$' 2>/dev/null | head -n 1 || true)
  [ -n "$box" ] && break
  kill -0 "$PLAYER_PID" 2>/dev/null || fail "the player ended without a message box"
  sleep 0.1
done
[ -n "$box" ] || fail "no message box within 30 s"
close_window "$box"
wait_exit
[ "$EXIT_STATUS" = 2 ] || fail "a missing folder: exit status $EXIT_STATUS"

note "a folder named 音楽 plays, started inside it and given as the argument"
unicode_disk "$WORK/音楽" "1-日本.znk" "2-Müsik.znk" "3-🎵.znk"
# A user whose profile is named in Cyrillic and emoji: the settings file is written there.
profile="$WORK/Профиль 🎵 Jürgen"
mkdir -p "$profile"
SETTINGS_FOLDER=$profile explore "$WORK/音楽" "$prefix$unpacked/zunk.exe"
plays "started in 音楽"
[ -f "$profile/zunk/zunk.conf" ] || fail "no settings file in $profile/zunk: $(ls -AR "$profile")"
explore "$WORK" "$prefix$unpacked/zunk.exe" "$prefix$WORK/音楽"
plays "given 音楽"
note "a package in a folder of Cyrillic, emoji and spaces, given by name (as Open with gives it)"
# The first one's name is 250 bytes long in UTF-8, near the 255 bytes Linux (and so wine) allows.
long="1 первый $(printf '長%.0s' $(seq 77)).znk"
unicode_disk "$WORK/Музыка 🎶 диск" "$long" "2 ✨ zwei.znk" "3 三.znk"
explore "$WORK" "$prefix$unpacked/zunk.exe" "$prefix$WORK/Музыка 🎶 диск/$long"
plays "given 1 первый 長長….znk"

note "such a name is shown as it is named"
# With standard error to read: no message box, the line on it.
empty="$WORK/Пусто 🎵 空"
mkdir -p "$empty"
"$emulator" "$unpacked/zunk.exe" "$empty" >"$WORK/said.out" 2>"$WORK/said.err" || true
lines_of "$WORK/said.err" | grep -qxF "zunk: no packages (*.znk) in $empty" ||
  fail "no packages in $empty: it said $(cat "$WORK/said.err")"
echo PASS
