#!/usr/bin/env bash
# scripts/install-deps as an ordinary user meets it, against stand-ins for dpkg-query, apt-get, sudo
# and npm: where sudo cannot be used it prints the exact root command and stops (never a password
# prompt); another apt's lock is waited for and said once; the installation's progress comes in a
# few lines with the download size; --web adds Debian's npm only when there is no npm command.
source "$(dirname "$0")/lib.sh"
script="$ZUNK_SOURCE/scripts/install-deps"

# Every program of the system but sudo and npm, which each case brings or leaves out itself.
system="$WORK/system"
mkdir -p "$system"
for dir in /usr/local/bin /usr/bin /bin; do
  [ -d "$dir" ] && ln -s "$dir"/* "$system/" 2>/dev/null || true
done
rm -f "$system/sudo" "$system/npm" "$system/dpkg-query" "$system/apt-get"
stubs="$WORK/stubs"
mkdir -p "$stubs"
stub() { cat >"$stubs/$1"; chmod 755 "$stubs/$1"; }
# Everything is installed but what MISSING names.
stub dpkg-query <<'EOF'
#!/bin/bash
for p in $MISSING; do [ "$p" = "${!#}" ] && exit 1; done
printf 'install ok installed'
EOF
# apt-get: update finds the lists locked twice, install waits for the dpkg lock (as apt does with
# DPkg::Lock::Timeout) and reports its progress on APT::Status-Fd.
stub apt-get <<'EOF'
#!/bin/bash
echo "apt-get $*" >>"$STATE/calls"
case " $* " in
  *" update "*)
    tries=$(cat "$STATE/update-tries" 2>/dev/null || echo 0)
    echo $((tries + 1)) >"$STATE/update-tries"
    if [ "$tries" -lt 2 ]; then
      echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (packagekitd)" >&2
      exit 100
    fi ;;
  *" --print-uris "*)
    echo "'http://archive/pool/a_1_amd64.deb' a_1_amd64.deb 60000000 SHA256:00"
    echo "'http://archive/pool/b_1_amd64.deb' b_1_amd64.deb 40000000 SHA256:00" ;;
  *" install "*)
    for i in 1 2 3; do echo "Waiting for cache lock: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4243 (unattended-upgr)..."; done
    echo "Get:1 http://archive a 1 [60.0 MB]"
    echo "dlstatus:1:0.0000:Retrieving file 1 of 2"
    echo "dlstatus:2:50.0000:Retrieving file 2 of 2"
    echo "Selecting previously unselected package a."
    echo "pmstatus:libc6:i386:0.0000:Preparing libc6:i386 (i386)"
    for p in 25 50 75; do echo "pmstatus:a:$p.0000:Installing a (amd64)"; done ;;
esac
exit 0
EOF

# Runs install-deps with the arguments given, as an ordinary user without a terminal; sets SAID (its
# output, both streams) and STATUS.
run() {
  export STATE="$WORK/state-$RANDOM"
  mkdir -p "$STATE"
  local as=()
  [ "$(id -u)" -eq 0 ] && as=(setpriv --reuid=65534 --regid=65534 --clear-groups --) && chmod -R a+rwX "$WORK"
  STATUS=0
  SAID=$(cd "$WORK" && timeout 60 setsid -w "${as[@]}" env PATH="$PATH_FOR_RUN" STATE="$STATE" MISSING="$MISSING" \
           HOME="$WORK" bash "$script" "$@" </dev/null 2>&1) || STATUS=$?
  [ "$STATUS" -ne 124 ] || fail "install-deps did not end: $SAID"
}
root_command="apt-get update && apt-get install -y --no-install-recommends libsdl2-dev libpng-dev"
MISSING="libsdl2-dev libpng-dev"

note "without sudo, and with a sudo that would ask for a password: the root command, and a stop"
PATH_FOR_RUN="$stubs:$system"
run
[ "$STATUS" = 1 ] || fail "without sudo: status $STATUS: $SAID"
grep -qxF "  $root_command" <<<"$SAID" || fail "without sudo, no root command: $SAID"
stub sudo <<'EOF'
#!/bin/bash
[ "$1" = -n ] && { echo "sudo: a password is required" >&2; exit 1; }
echo "[sudo] password for $(id -un):" >&2
sleep 600
EOF
run
[ "$STATUS" = 1 ] || fail "with a sudo that asks: status $STATUS: $SAID"
grep -qxF "  $root_command" <<<"$SAID" || fail "with a sudo that asks, no root command: $SAID"
! grep -q 'password for' <<<"$SAID" || fail "sudo asked for a password with no terminal: $SAID"
! grep -q '^apt-get' "$STATE/calls" 2>/dev/null || fail "apt-get ran: $(cat "$STATE/calls")"

note "with sudo: locks waited for and said once, the download size, the progress in a few lines"
stub sudo <<'EOF'
#!/bin/bash
[ "$1" = -n ] && shift
exec "$@"
EOF
run
[ "$STATUS" = 0 ] || fail "with sudo: status $STATUS: $SAID"
[ "$(grep -c 'waiting for another apt' <<<"$SAID")" = 1 ] || fail "the lock is not said once: $SAID"
grep -q 'waiting for another apt to finish (process 4242 (packagekitd))' <<<"$SAID" || fail "the lock's holder is not named: $SAID"
[ "$(cat "$STATE/update-tries")" = 3 ] || fail "apt-get update was not tried again until the lock was free"
grep -qxF 'installing 2 packages: libsdl2-dev libpng-dev (2 packages with their dependencies, 100 MB to download)' <<<"$SAID" ||
  fail "no line with the download size: $SAID"
grep -q -- '-o DPkg::Lock::Timeout=' "$STATE/calls" || fail "apt-get install does not wait for the lock: $(cat "$STATE/calls")"
grep -qx 'install-deps: downloading, 0%' <<<"$SAID" && grep -qx 'install-deps: installing, 0%' <<<"$SAID" ||
  fail "no progress: $SAID"
! grep -qE 'Selecting|Get:|dlstatus|pmstatus|Waiting for cache lock' <<<"$SAID" || fail "apt's own lines flood the output: $SAID"
[ "$(wc -l <<<"$SAID")" -le 8 ] || fail "too many lines: $SAID"

note "--web: Debian's npm when there is no npm command, nothing when node brings its own"
# Debian's npm package is not installed in either case.
MISSING="npm"
run --web
[ "$STATUS" = 0 ] || fail "--web: status $STATUS: $SAID"
grep -qx 'installing 1 packages: npm .*' <<<"$SAID" || fail "--web without npm does not install npm: $SAID"
stub npm <<'EOF'
#!/bin/sh
EOF
run --web
[ "$STATUS" = 0 ] && [ -z "$SAID" ] || fail "--web with node's own npm: status $STATUS: $SAID"
[ ! -e "$STATE/calls" ] || fail "apt-get ran with everything there: $(cat "$STATE/calls")"
echo "PASS"
