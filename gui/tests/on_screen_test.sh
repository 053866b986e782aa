#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts the real kabo-en on a virtual X server, as a user would see it:
# the window "KABO - EN" appears, Enter on the empty form shows the error
# dialog, and Escape first closes that, then ends the program.
set -euo pipefail
program=$1
. "$(dirname "$0")/../../tests/harness/x-session.sh"
export XDG_CONFIG_HOME="$x_session_dir/config"

"$program" &
pid=$!
fail() { echo "FAIL: $*" >&2; tail -n 8 "$KABO_EVENT_TRACE" | sed 's/^/  trace: /' >&2; kill "$pid" 2>/dev/null; exit 1; }

main=$(wait_for_window "KABO - EN") || fail "the window KABO - EN did not appear"
geometry=$(xdotool getwindowgeometry "$main" | awk '/Geometry/ { print $2 }')
[ "$geometry" = 480x375 ] || fail "the window is $geometry, not 480x375"

xdotool windowactivate --sync "$main"
wait_for_focus "KABO - EN: Convert" || fail "the main window is not active with Convert focused"
xdotool key Return
wait_for_window "Error" >/dev/null || fail "Enter on the empty form showed no error dialog"
wait_for_focus "Error: OK" || fail "the error dialog did not take the keyboard"
mark=$(trace_mark)
xdotool key Escape
wait_for_event "$mark" "hidden Error" || fail "Escape did not close the error dialog"
wait_for_focus "KABO - EN: Convert" || fail "after the error dialog the keyboard is not back on Convert"
kill -0 "$pid" 2>/dev/null || fail "closing the error dialog ended the program"

xdotool key Escape
wait_for_end "$pid" || fail "Escape did not end the program"
wait "$pid" || fail "kabo-en ended with status $?"
echo "PASS: window shown, error dialog shown and closed, Escape ended kabo-en"
