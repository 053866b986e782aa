#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Frames centred to the pixel as the window manager draws them (the
# client's place and _NET_FRAME_EXTENTS): the main window on the work area,
# the About box, the Open picker and the Error dialog on the main window. Under the window
# manager X_SESSION_WM (openbox unless set; icewm, jwm, kwin_x11) and at the
# scale QT_SCALE_FACTOR (Qt scaling its pixels, the window manager counting
# the screen's), on a screen of X_SESSION_SCREEN.
set -euo pipefail
program=$1
. "$(dirname "$0")/../../../tests/harness/x_session.sh"
export XDG_CONFIG_HOME="$x_session_dir/config"
"$program" &
pid=$!
fail() { echo "FAIL: $*" >&2; kill "$pid" 2>/dev/null; exit 1; }
# The window manager moves a window when it gets to it: until it has, or
# the patience is out.
is_centred_on_main() { centred_on "$(frame_of "$1")" "$(frame_of "$main")"; }
is_centred_on_work_area() { centred_on "$(frame_of "$1")" "$(work_area)"; }
centred_on_main() {  # centred_on_main WINDOW NAME
  wait_until is_centred_on_main "$1" ||
    fail "$2 frame $(frame_of "$1") is not centred on the main frame $(frame_of "$main")"
}

main=$(wait_for_window "KABO - EN") || fail "the window KABO - EN did not appear"
xdotool windowactivate --sync "$main"
wait_for_focus "KABO - EN: Convert" || fail "the main window did not take the keyboard"
wait_until is_centred_on_work_area "$main" ||
  fail "main frame $(frame_of "$main") is not centred on the work area $(work_area)"

# The About box: the system menu's last entry (Shift+F10, Up, Enter).
mark=$(trace_mark)
xdotool key shift+F10
wait_for_event "$mark" "shown popup QMenu" || fail "Shift+F10 showed no system menu"
xdotool key Up Return
wait_for_focus "About KABO: OK" || fail "the About box did not take the keyboard"
centred_on_main "$(xdotool getactivewindow)" "About box"
xdotool key Escape
wait_for_focus "KABO - EN: Convert" || fail "after the About box the keyboard is not back"

# The Open picker: Tab to the source's Select File, Space.
xdotool key Tab
wait_for_focus "KABO - EN: Select source file" || fail "Tab from Convert did not reach the source's Select File"
xdotool key space
wait_for_focus "Öffnen: fileNameEdit" || fail "no Open picker took the keyboard"
centred_on_main "$(xdotool getactivewindow)" "Open picker"
xdotool key Escape
wait_for_focus "KABO - EN: Select source file" || fail "after the picker the keyboard is not back"
xdotool key shift+Tab
wait_for_focus "KABO - EN: Convert" || fail "Shift+Tab did not go back to Convert"

xdotool key Return
wait_for_focus "Error: OK" || fail "Enter on the empty form showed no error dialog"
centred_on_main "$(xdotool getactivewindow)" "Error"
xdotool key Escape
wait_for_focus "KABO - EN: Convert" || fail "after the Error dialog the keyboard is not back"
xdotool key Escape
wait_for_end "$pid" || fail "Escape did not end the program"
echo "PASS: frames centred under $x_session_wm_name at a scale of ${QT_SCALE_FACTOR:-1}"
