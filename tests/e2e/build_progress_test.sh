#!/usr/bin/env bash
# scripts/build-progress, which the build scripts run their builds through: the build's output goes
# to the log alone, its progress comes as a line every few seconds while it changes (CMake's
# percentages, or automake's compiled files), and its status is the status.
source "$(dirname "$0")/lib.sh"
progress="$ZUNK_SOURCE/scripts/build-progress"
export ZUNK_PROGRESS_SECONDS=1 SAID="$WORK/said"
# The stand-in builds print a step, then wait until it has been said before the next.
step() { echo "$1"; for _ in $(seq 600); do grep -qxF "$2" "$SAID" 2>/dev/null && return; sleep 0.1; done; exit 9; }
export -f step

note "CMake's percentages, a line each while they change, and the build's own status"
status=0
"$progress" "$WORK/cmake.log" build bash -c '
  step "[ 10%] Building CXX object a.o" "build: 10%"; echo "warning: noise"
  step "[ 20%] Building CXX object b.o" "build: 20%"; step "[ 30%] Linking" "build: 30%"; exit 3' 2>"$SAID" >/dev/null || status=$?
[ "$status" = 3 ] || fail "status $status, not the build's 3: $(cat "$SAID")"
[ "$(cat "$SAID")" = "$(printf 'build: 10%%\nbuild: 20%%\nbuild: 30%%')" ] || fail "said: $(cat "$SAID")"
grep -q 'warning: noise' "$WORK/cmake.log" || fail "the build's output is not in its log"

note "automake's compiles, counted"
"$progress" "$WORK/am.log" web-deps bash -c '
  step "  CXX      a.lo" "web-deps: 1 files compiled"; step "  CXX      b.lo" "web-deps: 2 files compiled"' 2>"$SAID" ||
  fail "the build failed: $(cat "$SAID")"
echo "PASS"
