#!/usr/bin/env bash
# Each program carries its resources: the record icon (Explorer shows it), a version resource with
# the project's version, and the manifest (per-monitor DPI awareness, the UTF-8 code page, the
# supported Windows versions).
#   resources_test.sh OBJDUMP VERSION PROGRAM.exe...
objdump=$1 version=$2
shift 2
status=0
for program in "$@"; do
  name=$(basename "$program")
  # The resource directory's top level: one entry per resource type, by its number.
  types=$("$objdump" -p "$program" | sed -n '/^The .rsrc Resource Directory section/,$p' |
    sed -n 's/^[0-9a-f]*   Entry: ID: 0x\([0-9a-f]*\),.*/\1/p' | while read -r hex; do echo $((16#$hex)); done | tr '\n' ' ')
  for wanted in "3 icon" "14 icon group" "16 version" "24 manifest"; do
    grep -qw -- "${wanted%% *}" <<<"$types" || { echo "FAIL: $name has no ${wanted#* } resource (types: $types)"; status=1; }
  done
  # The version resource's strings are UTF-16.
  strings -el "$program" | grep -qx -- "$version" || { echo "FAIL: $name's version resource does not say $version"; status=1; }
  manifest=$(strings "$program" | tr -d '\r')
  for setting in '<activeCodePage[^>]*>UTF-8</activeCodePage>' '<dpiAwareness[^>]*>PerMonitorV2' '<supportedOS Id="\{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a\}"/>'; do
    grep -qE -- "$setting" <<<"$manifest" || { echo "FAIL: $name's manifest lacks $setting"; status=1; }
  done
  [ $status = 0 ] && echo "ok: $name: resource types $types, version $version, manifest"
done
exit $status
