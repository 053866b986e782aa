#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# kabo-en as a screen reader hears it through AT-SPI on a virtual X server:
# Tab into the description reports the focus before the caret and the
# selection (orca says nothing otherwise); the path fields are read only
# and not editable; the error dialog's objects have names and its message
# is the message itself; after a picker typed into with the completion list
# showing, the main window is active again with the focus where it was, on
# the button that the reader now speaks with the chosen path, told before
# the focus comes (for the Open and the Save As picker); the system menu
# opened by the keyboard is heard on its first item; the tree is in tab
# order.
set -euo pipefail
program=$1
client="$(cd "$(dirname "$0")" && pwd)/atspi_client.py"
/usr/bin/python3 -c "import pyatspi" 2>/dev/null ||
  { echo "skipped: pyatspi is not installed (Debian package python3-pyatspi)"; exit 77; }
command -v dbus-daemon >/dev/null || { echo "skipped: dbus-daemon is not installed (Debian package dbus-daemon)"; exit 77; }
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "skipped: the AT-SPI bus is not installed (Debian package at-spi2-core)"; exit 77; }

. "$(dirname "$0")/../../../tests/harness/x_session.sh"
# A session bus of its own, which starts the accessibility bus on demand;
# what it starts writes nowhere.
with_parent dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$x_session_dir/bus" >/dev/null 2>&1 &
bus=$!
trap 'end_processes ${listener:-} "$bus"; x_session_cleanup' EXIT
wait_until test -s "$x_session_dir/bus" || { echo "dbus-daemon did not start" >&2; exit 1; }
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$x_session_dir/bus")
export DBUS_SESSION_BUS_ADDRESS
export XDG_CONFIG_HOME="$x_session_dir/config"
work="$x_session_dir/files"
mkdir -p "$work"
: >"$work/logo.bmp"
heard="$x_session_dir/heard"
: >"$heard"

/usr/bin/python3 "$client" listen "$heard" &
listener=$!
wait_until grep -qx ready "$heard" || { echo "the AT-SPI listener did not start" >&2; exit 1; }
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" &
pid=$!
fail() {
  echo "FAIL: $*" >&2
  tail -n 12 "$heard" | sed 's/^/  heard: /' >&2
  tail -n 8 "$KABO_EVENT_TRACE" | sed 's/^/  trace: /' >&2
  echo "  X active window: $(xdotool getactivewindow getwindowname 2>&1)" >&2
  kill "$pid" 2>/dev/null
  exit 1
}
heard_mark() { wc -l <"$heard"; }
# described_before_focus MARK NAME: since MARK, the reader was told NAME's
# new description before the focus reached it, so that it speaks the new one.
described_before_focus() {
  tail -n +"$(($1 + 1))" "$heard" | awk -v d="described $2" -v f="focus $2" \
    '$0 == d && !described { described = NR } $0 == f && !focus { focus = NR } END { exit !(described && described < focus) }' ||
    fail "the focus on $2 came before its new description"
}
heard_after() { tail -n +"$(($1 + 1))" "$heard" | grep -qxF "$2"; }
wait_to_hear() { wait_until heard_after "$1" "$2"; }  # wait_to_hear MARK LINE
object() { /usr/bin/python3 "$client" dump | grep "^$1|" || true; }  # object ROLE|NAME

main=$(wait_for_window "KABO - EN") || fail "the window KABO - EN did not appear"
xdotool windowactivate --sync "$main"
wait_for_focus "KABO - EN: Convert" || fail "the main window is not active with Convert focused"
# A reader's review goes through the dialog in its tab order, every group
# box where the template has it.
order=$(/usr/bin/python3 "$client" dump 2>/dev/null | awk -F'|' 'seen { print $2 } $2 == "KABO - EN" { seen = 1 }' | head -n 9 | paste -sd ';')
[ "$order" = "Convert;Source;Select source file;Source file;Destination;Destination file;Select destination file;Description;Describtion" ] ||
  fail "the accessibility tree is not in tab order: $order"

# Open picker, typed into with its completion list: the keyboard and the
# screen reader are back on Select File at once.
xdotool key Tab
wait_for_focus "KABO - EN: Select source file" || fail "Tab from Convert did not reach Select File"
xdotool key space
wait_for_focus "Öffnen: fileNameEdit" || fail "no Open picker took the keyboard"
mark=$(trace_mark)
xdotool type --delay 30 "$work/lo"
wait_for_event "$mark" "shown popup QListView" || fail "the Open picker showed no completion list"
xdotool type --delay 30 "go.bmp"
spoken=$(heard_mark)
xdotool key Return
wait_to_hear "$spoken" "focus Select source file" || fail "after the picker the screen reader heard no focus on Select File"
wait_to_hear "$spoken" "active KABO - EN" || fail "after the picker the screen reader heard no active main window"
# AT-SPI calls the role "push button" on Debian 12, "button" on 13.
for seen in "dialog|KABO - EN|active," "\\(push \\)\\?button|Select source file|.*focused"; do
  wait_until sh -c "/usr/bin/python3 '$client' dump 2>/dev/null | grep -q '^$seen'" ||
    fail "after the picker the accessibility tree has no ${seen%%|.*}"
done
# The reader speaks the button with its description: the chosen path.
described=$(/usr/bin/python3 "$client" describe "Select source file" 2>/dev/null)
[ "$described" = "Source file: $work/logo.bmp" ] ||
  fail "after the pick Select File is described as '$described', not by the chosen path"
described_before_focus "$spoken" "Select source file"

# Path fields are read only, the description can be typed in.
source_field=$(object "text|Source file")
case "$source_field" in *"read only"*) ;; *) fail "the source field is not read only: $source_field" ;; esac
case "$source_field" in *editable*) fail "the source field is editable: $source_field" ;; esac
case "$source_field" in *"|$work/logo.bmp") ;; *) fail "the source field does not read the picked path: $source_field" ;; esac
case "$(object "text|Description")" in *editable*) ;; *) fail "the description is not editable" ;; esac

xdotool key Tab
wait_for_focus "KABO - EN: Select destination file" || fail "Tab did not reach the destination's Select File"
# The Save As picker, a new name typed: heard the same way.
xdotool key space
wait_for_focus "Speichern unter: fileNameEdit" || fail "no Save As picker took the keyboard"
xdotool type --delay 30 "$work/out"
spoken=$(heard_mark)
xdotool key Return
wait_to_hear "$spoken" "focus Select destination file" ||
  fail "after the Save As picker the screen reader heard no focus on Select File"
described=$(/usr/bin/python3 "$client" describe "Select destination file" 2>/dev/null)
[ "$described" = "Destination file: $work/out.pdb" ] ||
  fail "after the pick Select File is described as '$described', not by the chosen path"
described_before_focus "$spoken" "Select destination file"
wait_for_focus "KABO - EN: Select destination file" || fail "after the Save As picker the keyboard is not on Select File"
spoken=$(heard_mark)
xdotool key Tab
wait_to_hear "$spoken" "focus Description" || fail "Tab into the description: no focus heard"
first=$(tail -n +"$((spoken + 1))" "$heard" | grep ' Description$' | head -n1)
[ "$first" = "focus Description" ] || fail "Tab into the description: '$first' came before its focus"

# Enter: the error dialog about the missing description.
xdotool key Return
wait_for_window "Error" >/dev/null || fail "Enter showed no error dialog"
wait_for_focus "Error: OK" || fail "the error dialog did not take the keyboard"
message=$(object "text|Message")
case "$message" in *"read only"*"|Please enter a describtion!") ;; *) fail "the message reads: $message" ;; esac
case "$message" in *editable*) fail "the message is editable: $message" ;; esac
/usr/bin/python3 "$client" dump 2>/dev/null | grep -q "^[a-z ]*|Warning|" || fail "the warning image has no name: $(/usr/bin/python3 "$client" dump 2>/dev/null | tr "\n" " ")"
xdotool key Escape
wait_for_focus "KABO - EN: Description" || fail "after the error dialog the keyboard is not back on the description"

# The system menu by the keyboard opens on its first item, which the reader
# speaks at once; Escape closes it with the focus where it was.
spoken=$(heard_mark)
xdotool key shift+F10
wait_to_hear "$spoken" "focus Minimieren" || fail "Shift+F10: the system menu's first item was not heard"
xdotool key Escape
wait_for_focus "KABO - EN: Description" || fail "after the system menu the keyboard is not back on the description"
xdotool key Escape
wait_for_end "$pid" || fail "Escape did not end the program"
wait "$pid" || fail "kabo-en ended with status $?"
echo "PASS: focus before caret, read-only fields, named objects, focus back after a picker, the system menu on its first item"
