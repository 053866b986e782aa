#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# At 200 % (Qt scaling its pixels, the window manager counting the screen's)
# the frames are centred as at 100 %: the main window on the work area, the
# Error dialog on the main window.
set -euo pipefail
program=$1
export X_SESSION_SCREEN=2048x1536
. "$(dirname "$0")/../../tests/harness/x-session.sh"
export XDG_CONFIG_HOME="$x_session_dir/config"
export QT_SCALE_FACTOR=2
"$program" &
pid=$!
fail() { echo "FAIL: $*" >&2; kill "$pid" 2>/dev/null; exit 1; }

main=$(wait_for_window "KABO - EN") || fail "the window KABO - EN did not appear"
xdotool windowactivate --sync "$main"
wait_for_focus "KABO - EN: Convert" || fail "the main window did not take the keyboard"
centred_on "$(frame_of "$main")" "$(work_area)" ||
  fail "main frame $(frame_of "$main") is not centred on the work area $(work_area)"
xdotool key Return
wait_for_focus "Error: OK" || fail "Enter on the empty form showed no error dialog"
error=$(xdotool getactivewindow)
centred_on "$(frame_of "$error")" "$(frame_of "$main")" ||
  fail "Error frame $(frame_of "$error") is not centred on the main frame $(frame_of "$main")"
xdotool key Escape
wait_for_focus "KABO - EN: Convert" || fail "after the Error dialog the keyboard is not back"
xdotool key Escape
wait_for_end "$pid" || fail "Escape did not end the program"
echo "PASS: frames centred at 200 %"
