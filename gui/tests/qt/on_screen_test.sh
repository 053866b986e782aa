#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts the real kabo-en on a virtual X server, as a user would see it:
# the window "KABO - EN" appears, started as a launcher starts it (with a
# startup id), with the desktop entry's id as its class, and ends the
# startup sequence; Enter on the empty form shows the error dialog, and
# Escape first closes that, then ends the program.
#   on_screen_test.sh PROGRAM [DESKTOP_ENTRY]
set -euo pipefail
program=$1
entry=${2:-}
. "$(dirname "$0")/../../../tests/harness/x_session.sh"
export XDG_CONFIG_HOME="$x_session_dir/config"

# What reaches the root window: the startup messages among it.
with_parent xev -root -event property >"$x_session_dir/root-events" 2>&1 &
root_events=$!
trap 'end_processes "$root_events"; x_session_cleanup' EXIT
# Listening once it reports a property that the test sets on the root.
xev_listens() {
  xprop -root -f KABO_TEST_MARK 8s -set KABO_TEST_MARK 1
  grep -q KABO_TEST_MARK "$x_session_dir/root-events"
}
wait_until xev_listens || { echo "xev did not start" >&2; exit 1; }

DESKTOP_STARTUP_ID="kabo-test_TIME$(date +%s)" "$program" &
pid=$!
fail() { echo "FAIL: $*" >&2; tail -n 8 "$KABO_EVENT_TRACE" | sed 's/^/  trace: /' >&2; kill "$pid" 2>/dev/null; exit 1; }

main=$(wait_for_window "KABO - EN") || fail "the window KABO - EN did not appear"
geometry=$(xdotool getwindowgeometry "$main" | awk '/Geometry/ { print $2 }')
[ "$geometry" = 480x375 ] || fail "the window is $geometry, not 480x375"
if [ -n "$entry" ]; then
  class=$(xprop -id "$main" WM_CLASS | sed 's/.*= //')
  [ "$class" = "\"$(basename "$program")\", \"$(basename "$entry" .desktop)\"" ] ||
    fail "the window's class is $class, not the desktop entry's id"
  grep -qx "StartupWMClass=$(basename "$entry" .desktop)" "$entry" || fail "the entry names another StartupWMClass"
fi
# The only startup message a program sends is the one that ends its sequence.
wait_until grep -q '(_NET_STARTUP_INFO_BEGIN)' "$x_session_dir/root-events" ||
  fail "the program did not end its startup sequence"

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
