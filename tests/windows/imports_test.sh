#!/usr/bin/env bash
# A Windows program that needs a DLL Windows lacks ends at start with status 53 and no word: the
# player and znk must import only Windows' own DLLs (everything else is linked in), and the player
# must be a GUI program (no console window) while znk is a console program (it prints).
#   imports_test.sh OBJDUMP zunk.exe znk.exe
set -euo pipefail
objdump=$1 player=$2 tool=$3
system_dlls=" advapi32.dll gdi32.dll imm32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll setupapi.dll "
system_dlls+="shell32.dll user32.dll version.dll winmm.dll "
status=0
for program in "$player" "$tool"; do
  headers=$("$objdump" -p "$program")
  imports=$(awk '/DLL Name:/ {print tolower($3)}' <<<"$headers")
  [ -n "$imports" ] || { echo "FAIL: $program: no imports read"; status=1; }
  for dll in $imports; do
    [[ "$system_dlls" == *" $dll "* ]] || { echo "FAIL: $program imports $dll, not a Windows DLL"; status=1; }
  done
  echo "$(basename "$program"): $(tr '\n' ' ' <<<"$imports")"
  subsystem=$(awk '/^Subsystem/ {print $3, $4}' <<<"$headers")
  expected="(Windows CUI)"
  [ "$program" = "$player" ] && expected="(Windows GUI)"
  [ "$subsystem" = "$expected" ] || { echo "FAIL: $program: subsystem $subsystem, expected $expected"; status=1; }
done
exit $status
