#!/usr/bin/env bash
# The real player under Xvfb and openbox: its window, its titles, minimising, closing, no packages.
source "$(dirname "$0")/lib.sh"
start_display

note "a centred 400 x 300 window with the start-up's title"
folder=$(make_folder "$ZUNK_BUILD/fixture-disk")
start_player "$folder"
id=$(wait_window zunk) || fail "no window"
# The whole start-up title, not its prefix: a slower start shows "ZUNK! Musicdisk" alone first.
wait_title "$id" "^ZUNK! Musicdisk - beyond the horizon$"
geometry=$(xwininfo -id "$id")
X=$(awk '/Absolute upper-left X/ {print $4}' <<<"$geometry"); Y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geometry")
WIDTH=$(awk '/Width:/ {print $2}' <<<"$geometry"); HEIGHT=$(awk '/Height:/ {print $2}' <<<"$geometry")
[ "$WIDTH" = 400 ] && [ "$HEIGHT" = 300 ] || fail "client area is ${WIDTH}x$HEIGHT"
[ "$X" = 312 ] && [ "$Y" = 234 ] || fail "client area at $X,$Y, not 312,234"
full=$(window_title "$id")
screenshot "$id" running >/dev/null

note "minimised, the title scrolls; restored, it comes back whole"
xdotool windowminimize "$id"
scrolled_titles "$id" "$full" 3
[ ${#seen[@]} -ge 3 ] || fail "the title did not scroll while minimised (saw: ${seen[*]-})"
for t in "${seen[@]}"; do [ ${#t} -le 30 ] || fail "scrolled title longer than 30: '$t'"; done
xdotool windowactivate "$id" 2>/dev/null || wmctrl -i -a "$id"
wait_title "$id" "^$full$" 30
restored=$(window_title "$id")
for t in "${seen[@]}"; do
  [[ "$restored $restored" == *"$t"* ]] || fail "restored title '$restored' is not what scrolled ('$t')"
done
sleep 0.5
[ "$(window_title "$id")" = "$restored" ] || fail "the title still scrolls after restoring"

note "closing the window ends the player with status 0 and removes temp.mod"
touch "$folder/temp.mod"
close_window "$id"
wait_exit; status=$EXIT_STATUS
[ "$status" = 0 ] || fail "exit status $status"
[ ! -e "$folder/temp.mod" ] || fail "temp.mod left behind"

note "with no package file the player ends by itself with status 0"
empty=$(make_folder "" empty)
cp "$ZUNK_BUILD/fixture-disk/system.dat" "$empty/"
# Named: started with no folder where there are no packages, the player plays its demo disk instead.
start_player "$empty" .
wait_exit; status=$EXIT_STATUS
[ "$status" = 0 ] || fail "exit status $status without packages"

note "while the sound dialog waits the window is not on the screen: it comes with its first frame"
(cd "$folder" && exec env -u ZUNK_SOUND_SETUP SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/dialog.raw" "$ZUNK" \
   >"$WORK/player.out" 2>"$WORK/player.err") &
PLAYER_PID=$!
dialog=
for _ in $(seq 600); do
  # The box names itself in UTF-8 only, which xdotool's search does not read.
  dialog=$(xwininfo -root -tree 2>/dev/null | awk '/"ZUNK! Sound Setup"/ {print $1; exit}' || true)
  [ -n "$dialog" ] && break
  kill -0 "$PLAYER_PID" 2>/dev/null || fail "the player ended without a dialog: $(cat "$WORK/player.err")"
  sleep 0.1
done
[ -n "$dialog" ] || fail "no sound dialog"
shown=$(xdotool search --onlyvisible --name '^Sound Setup In Progress' 2>/dev/null || true)
[ -z "$shown" ] || fail "the player's window is on the screen, empty, while the dialog waits"
for _ in $(seq 30); do
  xdotool windowfocus "$dialog" 2>/dev/null || true
  xdotool key Escape 2>/dev/null || true
  for _ in $(seq 20); do kill -0 "$PLAYER_PID" 2>/dev/null || break 2; sleep 0.1; done
done
wait_exit; status=$EXIT_STATUS
[ "$status" = 0 ] || fail "exit status $status after the dialog's Escape"

note "without a display it says so and ends with status 0"
(cd "$folder" && env -u DISPLAY ZUNK_SOUND_SETUP=nosound "$ZUNK" >"$WORK/nodisplay.out" 2>"$WORK/nodisplay.err") && status=0 || status=$?
[ "$status" = 0 ] || fail "exit status $status without a display"
[ "$(wc -l <"$WORK/nodisplay.err")" = 1 ] && grep -qi display "$WORK/nodisplay.err" || fail "no one-line message: $(cat "$WORK/nodisplay.err")"
echo "PASS"
