#!/usr/bin/env bash
# znk.exe takes, finds, writes and shows paths named in any script: Japanese, Cyrillic, emoji and
# spaces, in the folders it reads and in those it writes.
#   znk_names_test.sh EMULATOR ZNK.exe FIXTURE-DISK
emulator=$1 znk=$2 fixture=$3
export LC_ALL=C.UTF-8
work=$(mktemp -d /tmp/zunk-znk-names-XXXXXX) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
status=0
fail() { echo "FAIL: $*"; status=1; }
run() { "$emulator" "$znk" "$@" </dev/null 2>&1 | tr -d '\r'; }

disk="音楽 Музыка 🎵"
mkdir "$disk"
cp "$fixture/system.dat" "$disk/"
cp "$fixture/1-modules.znk" "$disk/1-日本.znk"
cp "$fixture/2-sid.znk" "$disk/2-Ёлка ✨.znk"

said=$(run list "$disk/1-日本.znk")
grep -qxF "$disk/1-日本.znk: 2 songs, largest 143028 bytes" <<<"$said" || fail "list: $said"

said=$(run extract "$disk/1-日本.znk" "取り出し 📦")
[ -f "取り出し 📦/00-beyond-the-horizon.mod" ] || fail "extract wrote $(ls -A) and said: $said"
grep -qxF "$disk/1-日本.znk -> 取り出し 📦:" <<<"$said" || fail "extract said: $said"

said=$(run create "新しい 🎶.znk" --picture "取り出し 📦/picture.png" "取り出し 📦/00-beyond-the-horizon.mod")
[ -f "新しい 🎶.znk" ] || fail "create wrote $(ls -A) and said: $said"

said=$(run check "$disk")
grep -q "2-Ёлка ✨.znk" <<<"$said" || fail "check of the disk does not name 2-Ёлка ✨.znk: $said"

said=$(run preview "$disk" "絵 🖼.png")
[ -s "絵 🖼.png" ] || fail "preview wrote $(ls -A) and said: $said"

said=$(run wav --seconds 1 "$disk/2-Ёлка ✨.znk" 0 "音 🔊.wav")
[ -s "音 🔊.wav" ] || fail "wav wrote $(ls -A) and said: $said"

# Nothing was written under another name.
extra=$(ls -A | grep -vxF -e "$disk" -e "取り出し 📦" -e "新しい 🎶.znk" -e "絵 🖼.png" -e "音 🔊.wav" || true)
[ -z "$extra" ] || fail "files under other names: $extra"
[ $status = 0 ] && echo PASS
exit $status
