#!/usr/bin/env bash
# A disk's text in the real window's title: a package whose file name is not UTF-8 and a module whose
# title holds a terminal's escapes and characters of two bytes. SDL is handed UTF-8 without control
# characters only, and the minimised title scrolls and is cut between characters.
source "$(dirname "$0")/lib.sh"
start_display

folder=$(make_folder "" hostile)
cp "$ZUNK_SOURCE/tests/media/horizon.mod" "$WORK/song.mod"
# The MOD's 20-byte title: OSC 0 (a terminal's title), then six e-acutes of ISO 8859-1.
printf '\033]0;owned\007\351\351\351\351\351\351\000\000\000\000\000\000' |
  dd of="$WORK/song.mod" bs=1 seek=0 count=20 conv=notrunc status=none
convert -size 256x256 xc:'#336699' "$WORK/label.png"
"$ZNK" create "$folder/caf$(printf '\351').znk" --picture "$WORK/label.png" "$WORK/song.mod" >/dev/null ||
  fail "znk create"
cp "$ZUNK_BUILD/fixture-disk/system.dat" "$folder/"

note "the title is cleaned: '?' for each control character, the module's own characters kept"
start_player "$folder"
id=$(wait_window zunk) || fail "no window"
wait_title "$id" "^ZUNK! Musicdisk - \?\]0;owned\?"
full=$(window_title "$id")
printf '%s' "$full" | iconv -f UTF-8 -t UTF-8 >/dev/null 2>&1 || fail "the title is not UTF-8: $(printf '%s' "$full" | od -c)"
[[ "$full" != *$'\033'* && "$full" != *$'\007'* ]] || fail "a control character reached the title"
[[ "$full" == *"owned?"??????* ]] || fail "the six characters after the escape are gone: '$full'"

note "minimised, every scrolled title is UTF-8 of at most 30 characters"
xdotool windowminimize "$id"
scrolled_titles "$id" "$full" 24
[ ${#seen[@]} -ge 24 ] || fail "the title did not scroll while minimised (saw ${#seen[@]})"
for t in "${seen[@]}"; do
  printf '%s' "$t" | iconv -f UTF-8 -t UTF-8 >/dev/null 2>&1 || fail "a scrolled title is cut inside a character: $(printf '%s' "$t" | od -An -tx1)"
  [ "$(printf '%s' "$t" | iconv -f UTF-8 -t UTF-32LE | wc -c)" -le 120 ] || fail "scrolled title longer than 30 characters: '$t'"
  # Whole characters of the title: a character cut in two would have become '?'.
  [[ "$full $full" == *"$t"* ]] || fail "scrolled title '$t' is not a part of '$full $full'"
done

close_window "$id"
wait_exit; status=$EXIT_STATUS
[ "$status" = 0 ] || fail "exit status $status"
echo "PASS"
