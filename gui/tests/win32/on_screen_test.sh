#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# kabo-en.exe as a user meets it, under Wine on a display of its own (run
# through tests/harness/wine_display.sh): the main window shows, Convert with nothing
# chosen opens the Error dialog with its message over the disabled main
# window, the system menu's "About KABO" opens the About box, a conversion
# goes through the real Open and Save As dialogs and writes the database the
# console converter writes, Save As asks before it replaces a file, Escape
# ends the program, a file named on the
# command line (outside the ANSI code page too) becomes the source, the
# close box ends the program, and a name with a lone surrogate is not taken
# for another.
#   on_screen_test.sh KABO_EN_EXE BMPKABO_EXE DRIVER_EXE EXAMPLES WITH_LONE_SURROGATE_EXE
set -euo pipefail
kabo_en=$1
bmpkabo=$2
driver=$3
examples=$(cd "$4" && pwd)
with_lone_surrogate=$5
work=$(mktemp -d)
kabo_pid=
finish() {
  [ -z "$kabo_pid" ] || kill "$kabo_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT
fail() {
  echo "FAIL: $*"
  [ ! -s "$work/kabo-en.log" ] || { echo "kabo-en.exe said:"; tail -20 "$work/kabo-en.log"; }
  exit 1
}
drive() { wine "$driver" "$@"; }
text_of() { drive text "$1" "$2" | tr -d '\r'; }
windows_path() { winepath -w "$1" 2>/dev/null; }

cp "$examples/logo.bmp" "$work/logo.bmp"
cp "$examples/logo.bmp" "$work/日本.bmp"
main="KABO - EN"

start() {
  # The Open dialog's notes about the Z: drive go to the log.
  wine "$kabo_en" "$@" 2>>"$work/kabo-en.log" &
  kabo_pid=$!
  drive wait "$main" || fail "the main window did not show"
}
ended() {
  local status=0
  wait "$kabo_pid" || status=$?
  kabo_pid=
  [ "$status" = 0 ] || fail "kabo-en.exe ended with status $status"
}

start
echo "the main window is shown"

# Convert with nothing chosen: focus starts on Convert.
drive keys "$main" return
drive wait Error || fail "Convert with no source opened no Error dialog"
[ "$(text_of Error 1007)" = "Please select a source file!" ] || fail "the Error dialog says '$(text_of Error 1007)'"
[ "$(drive owner Error | tr -d '\r')" = "$main" ] || fail "the Error dialog is not owned by the main window"
[ "$(drive enabled "$main" | tr -d '\r')" = 0 ] || fail "the main window takes input while the Error dialog is open"
drive keys Error return
drive gone Error || fail "OK did not close the Error dialog"
[ "$(drive enabled "$main" | tr -d '\r')" = 1 ] || fail "the main window stays disabled after the Error dialog"
echo "the Error dialog tells what is missing"

# The system menu's last entry.
drive keys "$main" alt+space
drive keys "$main" up return
drive wait "About KABO" || fail "the system menu's last entry opened no About box"
drive keys "About KABO" escape
drive gone "About KABO" || fail "Escape did not close the About box"
echo "the system menu opens About KABO"

# A conversion through the platform's Open and Save As dialogs.
logo=$(windows_path "$work/logo.bmp")
drive keys "$main" tab space
drive wait Open || fail "Select File opened no Open dialog"
# The file types and the read-only box of the Open dialog (cmb1 and chx1).
types=$(drive items Open 1136 | tr -d '\r' | paste -sd '|')
[ "$types" = "Alle Dateien (*.bmp, *.mid)|Bitmap (*.bmp)|Midi (*.mid)" ] || fail "the Open dialog offers $types"
[ "$(drive visible Open 1040 | tr -d '\r')" = 1 ] || fail "the Open dialog hides its read-only box"
drive keys Open "text:$logo" return
drive gone Open || fail "the Open dialog did not take $logo"
[ "$(text_of "$main" 1002)" = "$logo" ] || fail "the source field shows '$(text_of "$main" 1002)', not $logo"
drive keys "$main" tab space
drive wait "Save As" || fail "Select File opened no Save As dialog"
types=$(drive items "Save As" 1136 | tr -d '\r' | paste -sd '|')
[ "$types" = "PalmDatabase (*.pdb)|Alle Dateien (*.*)" ] || fail "the Save As dialog offers $types"
drive keys "Save As" "text:$(windows_path "$work")\\out" return
drive gone "Save As" || fail "the Save As dialog did not take the name"
out=$(windows_path "$work/out.pdb")
[ "$(text_of "$main" 1003)" = "$out" ] || fail "the destination field shows '$(text_of "$main" 1003)', not $out"
drive keys "$main" tab "text:Grüße" return
for _ in $(seq 1 200); do [ -z "$(text_of "$main" 1002)" ] && break; done
[ -z "$(text_of "$main" 1002)" ] || fail "the fields were not emptied after Convert"
[ -s "$work/out.pdb" ] || fail "no database was written"
(cd "$work" && wine "$bmpkabo" logo.bmp reference.pdb Grüße >/dev/null) ||
  fail "the console converter failed"
cmp <(head -c 36 "$work/out.pdb"; tail -c +49 "$work/out.pdb") \
    <(head -c 36 "$work/reference.pdb"; tail -c +49 "$work/reference.pdb") ||
  fail "the database differs from the console converter's, dates aside"
echo "a conversion through Open and Save As writes the console converter's database"

# Save As asks before it replaces; No goes back to it, Yes takes the file.
drive keys "$main" tab tab tab space
drive wait "Save As" || fail "Select File opened no Save As dialog"
drive keys "Save As" "text:$out" return
asked=$(drive question "Save As" no | tr -d '\r' | paste -sd ' ')
case "$asked" in *"exists"*) ;; *) fail "Save As asked '$asked' before replacing $out" ;; esac
drive keys "Save As" return
drive question "Save As" yes >/dev/null || fail "Save As did not ask again"
drive gone "Save As" || fail "Yes did not end the Save As dialog"
[ "$(text_of "$main" 1003)" = "$out" ] || fail "the destination field shows '$(text_of "$main" 1003)' after Yes"
echo "Save As asks before it replaces a file"

drive keys "$main" escape
ended
echo "Escape ends the program"

start "$(windows_path "$work/日本.bmp")"
[ "$(text_of "$main" 1002)" = "$(windows_path "$work/日本.bmp")" ] ||
  fail "the file on the command line is not the source: '$(text_of "$main" 1002)'"
drive close "$main"
ended
echo "a file on the command line is the source; the close box ends the program"

# A file named on the command line with a lone surrogate (NTFS allows one,
# no Linux argument carries one) is not found, as no such file is here; it
# is never taken for the file whose name has U+FFFD in its place, which is.
cp "$examples/logo.bmp" "$work/"$'lone\uFFFD.bmp'
wine "$with_lone_surrogate" "$kabo_en" "$(windows_path "$work")\\lone?.bmp" 2>>"$work/kabo-en.log" &
kabo_pid=$!
drive wait "$main" || fail "the main window did not show"
[ -z "$(text_of "$main" 1002)" ] || fail "a name with a lone surrogate became the source '$(text_of "$main" 1002)'"
drive close "$main"
ended
echo "a name with a lone surrogate is not taken for another file"
