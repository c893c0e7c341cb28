#!/usr/bin/env bash
# The installer under wine, silent (/S), for the user alone and then for everyone (/AllUsers): the
# programs and the demo disk in place, the .znk file type in the registry opening zunk.exe with the
# record icon, a Start menu shortcut whose target plays the demo disk, and a silent uninstall that
# leaves nothing of it behind but the user's settings, which go only when asked (/REMOVESETTINGS).
#   installer_test.sh EMULATOR SETUP.exe explorer_probe.exe shortcut_probe.exe PATH-PREFIX
source "$(dirname "$0")/../e2e/lib.sh"
emulator=$1 setup=$2 explorer=$3 shortcut=$4 prefix=$5
[ -f "$setup" ] || fail "no installer $setup (scripts/windows makes it)"
start_display
export ZUNK_SOUND_SETUP=nosound
# Windows' own tools, their lines without CR; what wine says goes to the test's folder.
win() { "$emulator" "$@" </dev/null 2>>"$WORK/wine.err" | tr -d '\r'; }
# Where the prefix keeps things. Now and then (one run in thirty to a hundred here) wine fails to
# start such a tool just after another program of the prefix has ended: that is said, with wine's
# words, and the tool runs once more; a second failure ends the test.
lookup() {
  local out status=0
  out=$(win "$@") || status=$?
  if [ $status != 0 ]; then
    echo "-- wine's $1 ended with status $status ($(tail -n 3 "$WORK/wine.err" | tr '\n' ' ')); once more" >&2
    sleep 1
    out=$(win "$@")
  fi
  printf '%s\n' "$out"
}
folder_of() { lookup cmd /c echo "%$1%"; }
unix_of() { lookup winepath -u "$1"; }
# The installer or the uninstaller, silently: a failure says its status and what wine said.
setup_run() {
  local what=$1 status=0
  shift
  "$emulator" "$@" </dev/null >"$WORK/$what.out" 2>&1 || status=$?
  [ $status = 0 ] || fail "the $what's status: $status $(tail -n 5 "$WORK/$what.out" | tr '\n' ' ')"
}
# A registry value's data, or nothing when there is none: value KEY [NAME] (no NAME: the default).
value() {
  if [ $# = 1 ]; then win reg query "$1" /ve; else win reg query "$1" /v "$2"; fi |
    sed -n 's/^ *[^ ].*  *REG_[A-Z_]*  *//p'
}
key_exists() { "$emulator" reg query "$1" </dev/null >/dev/null 2>&1; }

# The user's settings as the player keeps them; put back as they were at the end.
settings="$(unix_of "$(folder_of APPDATA)")/zunk/zunk.conf"
saved="$WORK/saved.conf"
[ -f "$settings" ] && cp "$settings" "$saved"
restore() { if [ -f "$saved" ]; then mkdir -p "$(dirname "$settings")" && cp "$saved" "$settings"; fi; }
# lib.sh's cleanup reads the test's status from $?: restoring must not change it.
on_exit() { local code=$?; set +e; restore; (exit $code); cleanup; }
trap on_exit EXIT

installed() {
  local what=$1 folder=$2 classes=$3 menu=$4
  local unix
  unix=$(unix_of "$folder")
  for file in zunk.exe znk.exe uninstall.exe README.txt demo-disk/system.dat demo-disk/1-tracker-classics.znk; do
    [ -f "$unix/$file" ] || fail "$what: no $file in $folder"
  done
  [ "$(value "$classes\\.znk")" = ZUNK.Package ] || fail "$what: .znk is '$(value "$classes\\.znk")', not ZUNK.Package"
  [ "$(value "$classes\\ZUNK.Package\\shell\\open\\command")" = "\"$folder\\zunk.exe\" \"%1\"" ] ||
    fail "$what: .znk opens with '$(value "$classes\\ZUNK.Package\\shell\\open\\command")'"
  [ "$(value "$classes\\ZUNK.Package\\DefaultIcon")" = "$folder\\zunk.exe,0" ] ||
    fail "$what: .znk's icon is '$(value "$classes\\ZUNK.Package\\DefaultIcon")'"
  note "$what: the files and the .znk type are there"

  # The Start menu's entry, started as Explorer starts a shortcut: its target in its working folder.
  local link="$menu\\Microsoft\\Windows\\Start Menu\\Programs\\ZUNK!.lnk" read target start
  read=$(win "$shortcut" "$link") || fail "$what: no Start menu shortcut $link"
  target=$(sed -n 1p <<<"$read") start=$(sed -n 2p <<<"$read")
  [ "$target" = "$folder\\zunk.exe" ] || fail "$what: the shortcut starts '$target'"
  ("$emulator" "$explorer" "$start" "$target" </dev/null >"$WORK/probe.out" 2>&1) &
  PLAYER_PID=$!
  id=$(wait_window zunk) || fail "$what: no window from the shortcut"
  wait_title "$id" "^ZUNK! Musicdisk - beyond the horizon$"
  close_window "$id"
  wait_exit
  [ "$EXIT_STATUS" = 0 ] || fail "$what: the shortcut's player ended with status $EXIT_STATUS"
  note "$what: the Start menu's shortcut plays the demo disk"
}

uninstalled() {
  local what=$1 folder=$2 classes=$3 menu=$4 root=$5
  local unix
  unix=$(unix_of "$folder")
  # The uninstaller runs from a copy of itself in the temporary folder, which removes the folder.
  for _ in $(seq 600); do [ -e "$unix" ] || break; sleep 0.1; done
  [ ! -e "$unix" ] || fail "$what: $folder is still there: $(ls -A "$unix")"
  [ ! -e "$(unix_of "$menu\\Microsoft\\Windows\\Start Menu\\Programs\\ZUNK!.lnk")" ] || fail "$what: the shortcut is still there"
  for key in "$classes\\.znk" "$classes\\ZUNK.Package" "$root\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZUNK"; do
    ! key_exists "$key" || fail "$what: $key is still in the registry"
  done
  note "$what: nothing of it is left"
}

note "for the user alone"
setup_run installer "$setup" /S
folder="$(folder_of LOCALAPPDATA)\\Programs\\ZUNK"
appdata=$(folder_of APPDATA)
installed "for the user" "$folder" 'HKCU\Software\Classes' "$appdata"
[ "$(value 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\ZUNK' DisplayName)" = "ZUNK!" ] ||
  fail "no entry in the list of programs"
# The user's own settings (the player, which has just run, keeps its own there too).
mkdir -p "$(dirname "$settings")"
printf 'volume = 40\r\n' >"$settings"
setup_run uninstaller "$folder\\uninstall.exe" /S
uninstalled "for the user" "$folder" 'HKCU\Software\Classes' "$appdata" HKCU
[ "$(tr -d '\r' <"$settings")" = "volume = 40" ] || fail "the user's settings did not stay"

note "for everyone"
setup_run installer "$setup" /S /AllUsers
folder="$(folder_of ProgramFiles)\\ZUNK"
common=$(folder_of ProgramData)
installed "for everyone" "$folder" 'HKLM\Software\Classes' "$common"
note "a .znk opened from Explorer plays in zunk.exe, that package first"
disk=$(make_folder "$ZUNK_BUILD/fixture-disk" disk)
("$emulator" start /wait /unix "$disk/3-mixed.znk" </dev/null >"$WORK/start.out" 2>&1) &
PLAYER_PID=$!
id=$(wait_window zunk) || fail "opening a .znk started no player"
wait_title "$id" "^ZUNK! Musicdisk - The big march in space$"
close_window "$id"
wait_exit
setup_run uninstaller "$folder\\uninstall.exe" /S /AllUsers /REMOVESETTINGS
uninstalled "for everyone" "$folder" 'HKLM\Software\Classes' "$common" HKLM
[ ! -e "$settings" ] || fail "/REMOVESETTINGS left the settings"
echo PASS
