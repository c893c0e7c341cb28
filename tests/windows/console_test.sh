#!/usr/bin/env bash
# The player is a GUI program, which Windows starts without a console. Run from a command prompt,
# its --help, --version and one-line errors must show in the prompt's console all the same, and
# go to the file they were redirected to, not to the console.
#   console_test.sh EMULATOR console_probe.exe ZUNK.EXE VERSION PATH-PREFIX
# wine's consoles are windows on an X display: the test brings its own (tests/e2e/lib.sh).
source "$(dirname "$0")/../e2e/lib.sh"
emulator=$1 probe=$2 player=$3 version=$4 prefix=$5
work=$WORK
start_display nowm
status=0
# Runs the player through the probe: said is what the console (and the file) showed, code its status.
run() {
  rm -f "$work/said.txt"
  "$emulator" "$probe" "$1" "$prefix$work/said.txt" "$player" "${@:2}" </dev/null >/dev/null 2>&1 && code=0 || code=$?
  said=$(tr -d '\r' <"$work/said.txt" 2>/dev/null || echo "(the probe wrote nothing)")
}
expect() {
  local what=$1 code_expected=$2 pattern=$3
  if [ "$code" != "$code_expected" ] || ! grep -qzP -- "$pattern" <<<"$said"; then
    echo "FAIL: $what: status $code (expected $code_expected); it showed:"
    sed 's/^/  | /' <<<"$said" | head -n 8
    status=1
  else
    echo "ok: $what"
  fi
}
usage='Usage: zunk \[OPTIONS\] \[DISK-FOLDER \| PACKAGE\.znk\]\n'
unknown='zunk: unknown option --bogus \(zunk --help lists the options\)\n'

run console --help
expect "--help in the console" 0 "^${usage}Plays a musicdisk"
run console --version
expect "--version in the console" 0 "^zunk ${version//./\\.}\n\$"
run console --bogus
expect "an error in the console, status 2" 2 "^${unknown}\$"
run redirected --help
expect "--help into a file, nothing in the console" 0 "^--- file\n${usage}"
run redirected --bogus
expect "an error into a file, status 2" 2 "^--- file\n${unknown}\$"
exit $status
