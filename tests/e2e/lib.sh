# Shared helpers for the end-to-end tests: a private X display with a window manager, the player
# started in a fresh folder, its window found, read and photographed.
# Expects ZUNK_BUILD (the build folder) and ZUNK_SOURCE (the source folder) in the environment.
set -eEuo pipefail
# A command that ends the test through set -e names itself (and the calls it was in), so that no test
# ends with a failure and no line saying what failed.
# (Only while set -e is on: a part that turns it off expects its commands to fail.)
trap 'failed_with=$?; [[ $- != *e* ]] || echo "FAIL: line $LINENO of ${BASH_SOURCE[0]##*/}: \"$BASH_COMMAND\" ended with status $failed_with" >&2' ERR

: "${ZUNK_BUILD:?set ZUNK_BUILD to the build folder}"
: "${ZUNK_SOURCE:?set ZUNK_SOURCE to the source folder}"
# The programs under test; a cross-built player is run through a wrapper (a build for Windows names
# its wine wrappers here).
ZUNK=${ZUNK_PLAYER:-$ZUNK_BUILD/src/zunk}
ZNK=${ZUNK_ZNK:-$ZUNK_BUILD/tools/znk/znk}
ARTIFACTS="$ZUNK_BUILD/test-artifacts/$(basename "$0" .sh)"
# The test's own folder: cleanup removes it, and nothing else.
WORK=$(mktemp -d /tmp/zunk-e2e-XXXXXX) || { echo "FAIL: cannot make a temporary folder" >&2; exit 1; }
mkdir -p "$ARTIFACTS"
XVFB_PID= WM_PID= PLAYER_PID=
# What the test runs keeps to the test's folder: the settings file is there, and there is no session
# bus unless the test brings its own (ZUNK_TEST_BUS), so nothing reaches the desktop it runs on.
export XDG_CONFIG_HOME="$WORK/config"
export DBUS_SESSION_BUS_ADDRESS="${ZUNK_TEST_BUS:-unix:path=$WORK/no-session-bus}"

fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "-- $*"; }

cleanup() {
  local status=$?
  [ -n "$PLAYER_PID" ] && kill "$PLAYER_PID" 2>/dev/null || true
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  if [ $status -ne 0 ] && [ -d "$WORK" ]; then cp -r "$WORK" "$ARTIFACTS/work" 2>/dev/null || true; fi
  chmod -R u+rwx "$WORK" 2>/dev/null || true  # a test may leave a folder read-only or unreadable
  rm -rf "$WORK"
  exit $status
}
trap cleanup EXIT

# Starts Xvfb on a free display (1024 x 768, or the WxH given second) and, unless told not to
# (nowm), openbox on it. Xvfb picks the display itself and names it once it accepts connections, so
# tests running side by side never share one.
start_display() {
  local with_wm=${1:-wm} size=${2:-1024x768} number= named
  # A file of its own for each server: the shell opens it for Xvfb only once Xvfb's process runs, so
  # the one file used again could still hold the previous server's number when it is first read,
  # and the test would go on on a display that is gone or, on a shared machine, someone else's.
  named=$(mktemp "$WORK/display-XXXXXX")
  # -noreset: properties set on the root window (X resources) stay when their setter disconnects.
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$named" >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 600); do
    # Xvfb writes the number and a newline once it accepts connections.
    [ "$(tail -c 1 "$named" 2>/dev/null | od -An -c | tr -d ' ')" = '\n' ] && { number=$(cat "$named"); break; }
    kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb did not start"
    sleep 0.05
  done
  [ -n "$number" ] || fail "no free X display"
  export DISPLAY=":$number"
  # It answers once it has named its display; a few tries cover a client that is slow to connect.
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  xdpyinfo >/dev/null 2>&1 || fail "display $DISPLAY does not answer"
  if [ "$with_wm" = wm ]; then
    start_wm
  fi
}

# Starts openbox on the display and waits (up to 30 s) until it manages windows: it names itself on
# the root window (_NET_SUPPORTING_WM_CHECK) once it does.
start_wm() {
  openbox --sm-disable >/dev/null 2>&1 &
  WM_PID=$!
  for _ in $(seq 300); do
    wmctrl -m >/dev/null 2>&1 && return 0
    kill -0 "$WM_PID" 2>/dev/null || fail "openbox did not start"
    sleep 0.1
  done
  fail "openbox does not manage the display"
}

# Copies a disk (a folder with system.dat and packages) into a fresh working folder.
make_folder() {
  local disk=$1 folder="$WORK/${2:-disk}"
  mkdir -p "$folder"
  # Only the disk itself: a temp.mod left by a player that was killed in that folder is not part of it.
  [ -n "$disk" ] && cp "$disk"/system.dat "$disk"/*.znk "$folder"/
  echo "$folder"
}

# Starts the player in a folder, with the player's arguments that follow; stdout and stderr go to
# files in $WORK.
start_player() {
  local folder=$1
  shift
  (cd "$folder" && exec env ZUNK_SOUND_SETUP="${ZUNK_SOUND_SETUP:-nosound}" "$ZUNK" "$@" >"$WORK/player.out" 2>"$WORK/player.err") &
  PLAYER_PID=$!
}

# Waits (up to $2 seconds) for the player's window; prints its id. When there is none, says on
# stderr whether the player still runs and what it said.
wait_window() {
  local pattern=$1 timeout=${2:-60} id
  for _ in $(seq $((timeout * 10))); do
    id=$(xdotool search --onlyvisible --class "$pattern" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    [ -n "$PLAYER_PID" ] && ! kill -0 "$PLAYER_PID" 2>/dev/null && break
    sleep 0.1
  done
  if [ -n "$PLAYER_PID" ] && kill -0 "$PLAYER_PID" 2>/dev/null; then echo "-- the player runs on" >&2; else echo "-- the player has ended" >&2; fi
  echo "-- it said: $(cat "$WORK/player.err" 2>/dev/null)" >&2
  xwininfo -root -tree 2>/dev/null | grep -i zunk >&2 || true
  return 1
}

window_title() { xdotool getwindowname "$1" 2>/dev/null || true; }

# Collects into `seen` the first COUNT different titles of window ID other than FULL, as a minimised
# window's caption scrolls; stops sooner only after 60 s (a busy machine may take far longer than the
# 200 ms a step takes). The caller checks how many it got.
scrolled_titles() {
  local id=$1 full=$2 count=$3 t
  seen=()
  for _ in $(seq 300); do
    t=$(window_title "$id")
    [ "$t" != "$full" ] && [[ " ${seen[*]-} " != *" $t "* ]] && seen+=("$t")
    [ ${#seen[@]} -ge "$count" ] && break
    sleep 0.2
  done
}

# Waits until the title matches an extended regular expression.
wait_title() {
  local id=$1 pattern=$2 timeout=${3:-60} title=
  for _ in $(seq $((timeout * 10))); do
    title=$(window_title "$id")
    [[ "$title" =~ $pattern ]] && return 0
    sleep 0.1
  done
  fail "title '$title' never matched '$pattern'"
}

# Waits for the player to end and puts its exit status in EXIT_STATUS (call it directly, not in $(...)).
# Ends the display started last (and its window manager), waiting at most 30 s for the server.
stop_display() {
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null || true
  WM_PID=
  [ -n "$XVFB_PID" ] || return 0
  kill "$XVFB_PID" 2>/dev/null || true
  for _ in $(seq 300); do kill -0 "$XVFB_PID" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$XVFB_PID" 2>/dev/null && fail "Xvfb did not end within 30 s of SIGTERM"
  wait "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=
}

wait_exit() {
  local timeout=${1:-60}
  for _ in $(seq $((timeout * 10))); do
    if ! kill -0 "$PLAYER_PID" 2>/dev/null; then
      wait "$PLAYER_PID" && EXIT_STATUS=0 || EXIT_STATUS=$?
      PLAYER_PID=
      return 0
    fi
    sleep 0.1
  done
  fail "the player did not end within $timeout s"
}

# The client area's size and place on the screen: "WIDTHxHEIGHT+LEFT+TOP".
window_geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                           /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print w "x" h "+" x "+" y}'
}

# Asks the window manager to close the window, as the close box does.
close_window() { wmctrl -i -c "$1"; }

screenshot() { import -window "$1" "$ARTIFACTS/$2.png"; echo "$ARTIFACTS/$2.png"; }

# Sound through SDL's disk driver: the device writes what it plays, in real time, to a raw file of
# 16-bit signed stereo samples at 44100 Hz. The driver's own delay (one period per buffer) keeps it
# at a real device's pace; without it the device thread would mix as fast as it can and take a core.
use_disk_audio() {
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/sound.raw"
  unset SDL_DISKAUDIODELAY
}
sound_mark() { stat -c %s "$SDL_DISKAUDIOFILE" 2>/dev/null || echo 0; }
# The device writes in real time, but a busy machine may let it write less in a second than a second
# of sound: what is measured is an amount of sound, waited for with a generous timeout.
second_of_sound=176400
# Waits until the device has taken SECONDS of sound since the mark (a busy machine takes longer
# than the sound lasts): sound_wait MARK SECONDS [TIMEOUT]
sound_wait() {
  local from=$1 bytes timeout=${3:-60}
  bytes=$(awk -v s="$2" 'BEGIN { printf "%d", s * 44100 * 4 }')
  for _ in $(seq $((timeout * 20))); do
    [ $(( $(sound_mark) - from )) -ge "$bytes" ] && return 0
    sleep 0.05
  done
  fail "the device took less than $2 s of sound in $timeout s"
}
# RMS amplitude (0 to 1) of what was played between a mark and the next mark given (or now).
sound_rms_since() {
  local from=$1 to=${2:-$(sound_mark)}
  local bytes=$(( (to - from) / 4 * 4 ))
  [ "$bytes" -gt 0 ] || { echo 0; return; }
  dd if="$SDL_DISKAUDIOFILE" bs=65536 iflag=skip_bytes,count_bytes skip="$from" count="$bytes" 2>/dev/null |
    sox -t raw -r 44100 -e signed -b 16 -c 2 - -n stat 2>&1 | awk '/RMS +amplitude/ {print $3}'
}
rms_compares() { awk -v a="$1" -v b="$3" -v op="$2" 'BEGIN { exit !((op == "gt") ? a > b : a < b) }'; }
# Fails unless the RMS amplitude of the second of sound after a mark compares as asked:
# sound_check MARK gt|lt LEVEL what
sound_check() {
  local level
  sound_wait "$1" 1
  level=$(sound_rms_since "$1" $(($1 + second_of_sound)))
  rms_compares "$level" "$2" "$3" || fail "$4: RMS amplitude $level, expected $2 $3"
  note "$4: RMS amplitude $level"
}
# After something that changes the sound (a song started, the volume set), the player takes its time
# to get there on a busy machine: waits (up to 60 s) until a quarter second of sound compares as
# asked, then checks the second of sound that follows: sound_settles gt|lt LEVEL what
sound_settles() {
  local mark level
  for _ in $(seq 240); do
    mark=$(sound_mark)
    sound_wait "$mark" 0.25
    level=$(sound_rms_since "$mark" $((mark + second_of_sound / 4)))
    rms_compares "$level" "$1" "$2" && { sound_check "$(sound_mark)" "$1" "$2" "$3"; return; }
  done
  fail "$3: the sound never got to RMS amplitude $1 $2 (last $level)"
}

# Fails unless sound plays, once it has settled (see sound_settles): expect_sound what
expect_sound() { sound_settles gt 0.01 "$1"; }

# The icon at (x, 22) of the strip dropped on the record of window $1: its package's first song
# starts (the title matches) and is heard. drop_icon_and_listen ID X TITLE what
drop_icon_and_listen() {
  pointer_drag "$1" "$2" 22 116 172
  wait_title "$1" "$3"
  expect_sound "$4"
}

# Pointer actions in client coordinates of window $1.
pointer_move() { xdotool mousemove --window "$1" "$2" "$3"; }
pointer_drag() {
  local id=$1 x0=$2 y0=$3 x1=$4 y1=$5 steps=${6:-10}
  pointer_move "$id" "$x0" "$y0"; sleep 0.1
  xdotool mousedown 1; sleep 0.1
  for i in $(seq 1 "$steps"); do
    pointer_move "$id" $(( x0 + (x1 - x0) * i / steps )) $(( y0 + (y1 - y0) * i / steps )); sleep 0.03
  done
  sleep 0.1; xdotool mouseup 1; sleep 0.2
}
# The colour of a screenshot's pixel as "r,g,b".
pixel_at() { convert "$1" -format '%[fx:int(255*p{'"$2"','"$3"'}.r)],%[fx:int(255*p{'"$2"','"$3"'}.g)],%[fx:int(255*p{'"$2"','"$3"'}.b)]' info:; }

# How many pixels of a WxH+X+Y region differ between two pictures of the same size.
region_difference() {
  local a=$1 b=$2 region=$3 n
  convert "$a" -crop "$region" +repage "$WORK/region-a.png" && convert "$b" -crop "$region" +repage "$WORK/region-b.png" ||
    fail "cannot crop $region of $a and $b"
  # compare prints the count on stderr and exits 1 when the pictures differ, 2 when it cannot compare.
  n=$(compare -metric AE "$WORK/region-a.png" "$WORK/region-b.png" null: 2>&1) || [ $? -eq 1 ] || fail "compare: $n"
  echo "${n%% *}"
}
# The player draws the frame of a change some time after its title says so, later on a busy machine:
# takes screenshots of window $1 (named $2) until the still parts agree with the frame $3, for up to
# 30 s, then fails as expect_still_parts does.
wait_still_parts() {
  local id=$1 name=$2 expected=$3 what=$4 shot region n
  for _ in $(seq 60); do
    shot=$(screenshot "$id" "$name")
    n=0
    for region in 400x45+0+0 28x18+309+187 50x100+350+60; do
      n=$(region_difference "$shot" "$expected" "$region")
      [ "$n" = 0 ] || break
    done
    [ "$n" = 0 ] && return 0
    sleep 0.5
  done
  expect_still_parts "$shot" "$expected" "$what"
}
# Fails unless the screenshot and the frame that znk preview draws agree on the parts of the scene
# that do not move: the strip, the knob and the deck right of the tonearm.
expect_still_parts() {
  local shot=$1 expected=$2 what=$3 region n
  for region in 400x45+0+0 28x18+309+187 50x100+350+60; do
    n=$(region_difference "$shot" "$expected" "$region")
    [ "$n" = 0 ] || fail "$what: $n pixels of $region differ from the frame the player should draw"
  done
}

# The player as the desktop's media controls see it: `ctl ARGS` is `playerctl -p zunk ARGS`, and
# `wait_ctl TEXT ARGS` waits until it prints exactly TEXT.
ctl() { timeout 10 playerctl -p zunk "$@" 2>/dev/null; }
wait_ctl() {
  local want=$1 got=
  shift
  for _ in $(seq 600); do
    got=$(ctl "$@" || true)
    [ "$got" = "$want" ] && return 0
    sleep 0.1
  done
  fail "playerctl $* says '$got', expected '$want'"
}
