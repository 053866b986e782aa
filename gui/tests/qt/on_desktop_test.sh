#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# kabo-en on a real desktop (Xvfb with openbox), used by keyboard alone:
# both files picked by typing their paths into the real pickers with the
# completion list showing, the description typed, Enter converts. After each
# picker the main window must be active again with the keyboard where it was,
# the picked path in the button's description by the time the keyboard
# arrives.
# Checks too the frames asked of the window manager, that frames are centred
# (on the work area, and a dialog or picker on its owner), and that a dialog without
# a minimise box does not stay minimised.
#
# Keys go out only once the program has shown, through its event trace and
# the X server, that the keyboard is where the next key must land.
set -euo pipefail
program=$1
examples=$(cd "$(dirname "$0")/../../../examples" && pwd)
. "$(dirname "$0")/../../../tests/harness/x_session.sh"
export XDG_CONFIG_HOME="$x_session_dir/config"
work="$x_session_dir/files"
mkdir -p "$work"
cp "$examples/logo.bmp" "$work/logo.bmp"

"$program" &
pid=$!
fail() { echo "FAIL: $*" >&2; tail -n 12 "$KABO_EVENT_TRACE" | sed 's/^/  trace: /' >&2; kill "$pid" 2>/dev/null; exit 1; }

motif_hints() { xprop -id "$1" _MOTIF_WM_HINTS | sed 's/.*= //'; }
viewable() { xwininfo -id "$1" | grep -q IsViewable; }

# pick WINDOW_TITLE TYPED_FIRST TYPED_THEN: in the picker that has just
# been asked for, types the first part of a path, waits for the completion
# list, types the rest and presses Enter.
pick() {
  wait_for_focus "$1: fileNameEdit" || fail "no $1 picker took the keyboard"
  local picker
  picker=$(xdotool getactivewindow)
  centred_on "$(frame_of "$picker")" "$(frame_of "$main")" ||
    fail "$1 frame $(frame_of "$picker") is not centred on the main frame $(frame_of "$main")"
  local mark
  mark=$(trace_mark)
  xdotool type --delay 30 "$2"
  wait_for_event "$mark" "shown popup QListView" || fail "the $1 picker showed no completion list"
  xdotool type --delay 30 "$3"
  xdotool key Return
}

# heard_with_focus "WINDOW: CONTROL: DESCRIPTION": the description the
# control had when the keyboard last reached it, as a screen reader that
# follows the focus hears it: the line after the last focus line.
heard_with_focus() {
  local heard
  heard=$(awk '/^focus / { after = NR + 1; line = "" } NR == after { line = $0 } END { print line }' "$KABO_EVENT_TRACE")
  [ "$heard" = "described $1" ] || fail "with the focus came \"$heard\", not \"described $1\""
}

main=$(wait_for_window "KABO - EN") || fail "the window KABO - EN did not appear"
# Title, border, menu and minimise; functions move, minimise and close.
[ "$(motif_hints "$main")" = "0x3, 0x2c, 0x3a, 0x0, 0x0" ] || fail "main window hints: $(motif_hints "$main")"
centred_on "$(frame_of "$main")" "$(work_area)" ||
  fail "main frame $(frame_of "$main") is not centred on the work area $(work_area)"

xdotool windowactivate --sync "$main"
wait_for_focus "KABO - EN: Convert" || fail "the main window is not active with Convert focused at the start"

# The source: Tab from "Convert" to its "Select File", Space opens the picker.
xdotool key Tab
wait_for_focus "KABO - EN: Select source file" || fail "Tab from Convert did not reach the source's Select File"
xdotool key space
pick Öffnen "$work/lo" "go.bmp"
wait_for_focus "KABO - EN: Select source file" || fail "after the Open picker the keyboard is not back on Select File"
heard_with_focus "KABO - EN: Select source file: Source file: $work/logo.bmp"

# The keyboard is back on the source "Select File": Tab reaches the next one.
xdotool key Tab
wait_for_focus "KABO - EN: Select destination file" || fail "Tab after the pick did not reach the destination's Select File"
xdotool key space
pick "Speichern unter" "$work/o" "ut"
wait_for_focus "KABO - EN: Select destination file" || fail "after the Save As picker the keyboard is not back on Select File"
heard_with_focus "KABO - EN: Select destination file: Destination file: $work/out.pdb"

xdotool key Tab
wait_for_focus "KABO - EN: Description" || fail "Tab did not reach the description"
xdotool type --delay 30 "Logo"
xdotool key Return
wait_until test -s "$work/out.pdb" || fail "Enter in the description converted nothing"
[ "$(head -c 4 "$work/out.pdb")" = Logo ] || fail "the database is not named Logo"
[ "$(stat -c %s "$work/out.pdb")" = $((86 + $(stat -c %s "$work/logo.bmp"))) ] || fail "the database has the wrong size"

# The emptied form: Enter gives the Error dialog, titled and bordered only.
mark=$(trace_mark)
xdotool key Return
wait_for_event "$mark" "shown Error" || fail "Enter on the empty form showed no error dialog"
error=$(wait_for_window "Error") || fail "the error dialog is not visible"
wait_for_focus "Error: OK" || fail "the error dialog did not take the keyboard"
[ "$(motif_hints "$error")" = "0x3, 0x4, 0xa, 0x0, 0x0" ] || fail "Error dialog hints: $(motif_hints "$error")"
centred_on "$(frame_of "$error")" "$(frame_of "$main")" ||
  fail "Error frame $(frame_of "$error") is not centred on the main frame $(frame_of "$main")"

# Minimised all the same (as a taskbar could), the dialog and its owner
# come back. The window manager handles requests in order, so once it has
# carried out a later one (the number of desktops) it has seen the first.
xprop -spy -id "$error" WM_STATE >"$x_session_dir/error-state" 2>/dev/null &
spy=$!
desktops=$(xdotool get_num_desktops)
xdotool windowminimize "$error"
xdotool set_num_desktops $((desktops + 1))
wait_until test "$(xdotool get_num_desktops)" = $((desktops + 1)) || fail "the window manager handled no request"
xdotool set_num_desktops "$desktops"
if grep -q 'window state: Iconic' "$x_session_dir/error-state"; then
  wait_until viewable "$error" || fail "the error dialog stayed minimised"
  wait_until viewable "$main" || fail "the main window stayed minimised"
fi
kill "$spy" 2>/dev/null || true
for window in "$error" "$main"; do viewable "$window" || fail "window $window is not shown"; done

xdotool windowactivate --sync "$error"
wait_for_focus "Error: OK" || fail "the error dialog does not have the keyboard after it came back"
xdotool key Escape
wait_for_focus "KABO - EN: Description" || fail "after the Error dialog the keyboard is not back on the description"

xdotool key Escape
wait_for_end "$pid" || fail "Escape did not end the program"
wait "$pid" || fail "kabo-en ended with status $?"
echo "PASS: picked by typing with the focus kept, converted, frames and centring as asked, no lasting minimise"
