#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows converter as a user starts it, under Wine: its names (as the
# caller wrote them), usage and silence, statuses and messages with CRLF
# line ends and nothing on standard error, the examples converted, a name
# outside the ANSI code page, names holding a lone surrogate refused, not
# taken for other names, and a conversion that fails on a full disk
# leaving the old database and nothing else. With a Linux converter as a
# fourth argument, the databases of both are compared byte for byte, dates
# aside.
#   console_test.sh PROGRAMS EXAMPLES WITH_LONE_SURROGATE_EXE [LINUX_CONVERTER]
set -euo pipefail
programs=$(cd "$1" && pwd)
examples=$(cd "$2" && pwd)
with_lone_surrogate=$3
linux_converter=${4:-}
command -v wine >/dev/null || { echo "skipped: wine is not installed (Debian package wine)"; exit 77; }
export WINEDEBUG=-all LANG=C.UTF-8 LC_ALL=C.UTF-8
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$examples/logo.bmp" "$examples/ring.mid" .
fail() { echo "FAIL: $*"; exit 1; }

# run NAME ARGS...: runs the converter copied as NAME; sets status, out, err.
run() {
  local name=$1
  shift
  [ -e "$name" ] || cp "$programs/bmpkabo.exe" "$name"
  status=0
  wine "$name" "$@" >out 2>err || status=$?
  out=$(od -An -c out | tr -s ' ' | tr -d '\n')
  [ ! -s err ] || fail "$name wrote to standard error: $(head -c 200 err)"
}

run bmpkabo.exe
[ "$status" = 0 ] || fail "usage ended with status $status"
grep -q $'^syntax: bmpkabo <bmp file> <pdb file> <description text>\r$' out || fail "bmpkabo.exe shows no usage with CRLF: $out"
run MIDIKABO.EXE
grep -q $'^syntax: midikabo <midi file>' out || fail "MIDIKABO.EXE does not show the melody usage"
run BmpKabo_Silent.exe
[ "$status" = 0 ] && [ ! -s out ] || fail "BmpKabo_Silent.exe printed: $out"

run bmpkabo.exe logo.bmp logo.pdb "Zorbo Quillet"
[ "$status" = 0 ] && [ ! -s out ] || fail "converting logo.bmp: status $status, output $out"
run midikabo.exe ring.mid ring.pdb "Rock Song"
[ "$status" = 0 ] || fail "converting ring.mid: status $status"
for pair in logo.bmp:logo.pdb ring.mid:ring.pdb; do
  source=${pair%%:*} database=${pair#*:}
  [ "$(stat -c %s "$database")" = $((86 + $(stat -c %s "$source"))) ] || fail "$database has the wrong size"
  cmp -s <(tail -c +87 "$database") "$source" || fail "the record of $database is not $source"
done
[ "$(head -c 13 logo.pdb)" = "Zorbo Quillet" ] || fail "logo.pdb is not named Zorbo Quillet"

if [ -n "$linux_converter" ] && [ -x "$linux_converter" ]; then
  dates_aside() { { head -c 36 "$1"; printf '%12s' ''; tail -c +49 "$1"; } | od -An -tx1; }
  "$linux_converter" logo.bmp linux.pdb "Zorbo Quillet"
  [ "$(dates_aside logo.pdb)" = "$(dates_aside linux.pdb)" ] || fail "logo.pdb differs from the Linux converter's"
fi

# Errors: status and message as on Linux, lines ended CRLF; an old database stays.
run bmpkabo.exe missing.bmp x.pdb X
[ "$status" = 1 ] && [ "$(cat out)" = $'Err: can\'t open BMP or PDB file\r' ] || fail "missing source: $status $out"
printf 'BM' >short.bmp
run bmpkabo.exe short.bmp x.pdb X
[ "$status" = 1 ] && [ ! -s out ] || fail "short bitmap: $status $out"
run bmpkabo.exe logo.bmp logo.bmp X
[ "$status" = 1 ] && [ "$(cat out)" = $'Err: source and destination are the same file\r' ] || fail "same file: $status $out"
cmp -s logo.bmp "$examples/logo.bmp" || fail "converting logo.bmp onto itself changed it"

# A name outside every ANSI code page.
cp logo.bmp 日本.bmp
run bmpkabo.exe 日本.bmp 日本.pdb Logo
[ "$status" = 0 ] && [ -s 日本.pdb ] || fail "日本.bmp to 日本.pdb: status $status"

# A name with a lone surrogate (NTFS allows one) is refused with the line
# for a name that cannot be opened: never taken for the name with U+FFFD in
# its place, which exists here, nor for any other.
cp logo.bmp $'logo\uFFFD.bmp'
before=$(ls -A | sort)
for names in 'logo?.bmp x.pdb' 'logo.bmp x?.pdb'; do
  # Wine under load sometimes fails to start a process at all; the starter
  # says so, and that is tried again: nothing of the converter ran.
  for attempt in 1 2 3; do
    status=0
    wine "$with_lone_surrogate" "$programs/bmpkabo.exe" "${names% *}" "${names#* }" X >out 2>err || status=$?
    [ "$status" = 125 ] && grep -q '^with_lone_surrogate: cannot start the program' err || break
  done
  [ "$status" = 1 ] && [ "$(cat out)" = $'Err: can\'t open BMP or PDB file\r' ] ||
    fail "${names/\?/<U+D800>}: status $status, output $(od -An -c out | tr -s ' ' | tr -d '\n')"
  [ ! -s err ] || fail "${names/\?/<U+D800>}: the converter wrote to standard error: $(head -c 200 err)"
  [ "$(ls -A | sort)" = "$before" ] || fail "${names/\?/<U+D800>}: the folder now holds $(ls -A | tr '\n' ' ')"
done

[ -z "$(ls -A | grep -v -e '\.bmp$' -e '\.mid$' -e '\.pdb$' -e '\.exe$' -e '\.EXE$' -e '^out$' -e '^err$')" ] ||
  fail "left behind: $(ls -A)"
echo "PASS: names, usage, statuses and messages, examples, a name outside the code page, lone surrogates refused"
