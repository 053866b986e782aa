#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# kabo-en on weston as a user drives it: weston runs in a window of the
# test's own X server and takes keys from xdotool as from a keyboard. Its own
# maximise binding (Super+Shift+M) on the main window, the About box and the
# Error dialog ends nothing and leaves each at its size; switching to the
# blocked main window (Super+Tab) brings the Error dialog back with the
# keyboard; the app id is the desktop entry's id.
#   compositor_test.sh PROGRAM QT_WAYLAND_PLUGIN DESKTOP_ENTRY
# Skips (status 77) where weston, its X11 backend or Qt's Wayland platform
# is missing.
set -euo pipefail
program=$1
wayland_plugin=$2
entry=$3
command -v weston >/dev/null || { echo "skipped: weston is not installed (Debian package weston)"; exit 77; }
[ -e "$wayland_plugin" ] || { echo "skipped: Qt's Wayland platform is not installed (Debian package qt6-wayland)"; exit 77; }
# Where weston keeps its backends, by name: a folder under /usr/lib that
# this user may not read (a browser's, made by root) changes nothing.
backend=
for candidate in /usr/lib/libweston-*/x11-backend.so /usr/lib/*/libweston-*/x11-backend.so; do
  [ -e "$candidate" ] && { backend=$candidate; break; }
done
[ -n "$backend" ] || { echo "skipped: weston has no X11 backend here (Debian package weston)"; exit 77; }

X_SESSION_SCREEN=1280x1024
. "$(dirname "$0")/../../../tests/harness/x_session.sh"
. "$(dirname "$0")/../../../tests/harness/weston.sh"
cleanup() {
  end_processes ${pid:-} ${weston_pid:-}
  x_session_cleanup
}
trap cleanup EXIT
export XDG_CONFIG_HOME="$x_session_dir/config"
WESTON_BACKEND=x11-backend.so start_weston kabo-test --width=1200 --height=900 || exit 1
xdotool windowactivate --sync "$weston_window"

log="$x_session_dir/wayland.log"
WAYLAND_DISPLAY=kabo-test QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client "$program" 2>"$log" &
pid=$!
fail() {
  echo "FAIL: $*" >&2
  tail -n 12 "$KABO_EVENT_TRACE" | sed 's/^/  trace: /' >&2
  grep -m3 -i 'error' "$log" | sed 's/^/  wayland: /' >&2 || true
  kill -0 "$pid" 2>/dev/null || { wait "$pid" && status=0 || status=$?; echo "  kabo-en ended with status $status" >&2; }
  [ -z "${KEEP_LOG:-}" ] || cp "$log" "$KEEP_LOG"
  exit 1
}
alive() { kill -0 "$pid" 2>/dev/null; }
wait_until grep -qx "active KABO - EN" "$KABO_EVENT_TRACE" || fail "the main window did not become active"

# The desktop finds the program's entry by the app id.
id=$(basename "$entry" .desktop)
wait_until grep -q 'set_app_id(' "$log" || fail "the program announced no app id"
announced=$(grep -o 'set_app_id("[^"]*")' "$log" | sort -u)
[ "$announced" = "set_app_id(\"$id\")" ] || fail "the app id is $announced, the desktop entry is $id"

# The keyboard as the program has it (the X server's active window is
# weston's): wait_for_keyboard "WINDOW: CONTROL".
keyboard_is() {
  [ "$(grep '^focus ' "$KABO_EVENT_TRACE" | tail -n1)" = "focus $1" ] &&
    [ "$(grep '^active ' "$KABO_EVENT_TRACE" | tail -n1)" = "active ${1%%: *}" ]
}
wait_for_keyboard() { wait_until keyboard_is "$1"; }
last_line() { grep "^$1 $2: " "$KABO_EVENT_TRACE" | tail -n1; }  # last_line size|state WINDOW
grew_after() {  # grew_after MARK WINDOW FIXED
  tail -n +"$(($1 + 1))" "$KABO_EVENT_TRACE" | grep "^size $2: " | grep -qvxF "size $2: $3"
}
back_at() { [ "$(last_line size "$1")" = "size $1: $2" ] && [ "$(last_line state "$1")" = "state $1: normal" ]; }

# compositor_maximise WINDOW: weston's binding maximises the active window;
# the program lives on, and the window is back at its size, unmaximised.
compositor_maximise() {
  local window=$1 fixed mark
  fixed=$(last_line size "$window" | sed 's/.*: //')
  mark=$(trace_mark)
  xdotool key super+shift+m
  wait_until grew_after "$mark" "$window" "$fixed" || fail "weston's maximise did not reach $window"
  wait_until back_at "$window" "$fixed" || fail "$window is not back at $fixed after weston's maximise"
  # It paints again and takes keys: the next frame is the one weston checks.
  alive || fail "weston's maximise ended the program"
}

compositor_maximise "KABO - EN"

# The About box, from the system menu (Shift+F10, its last entry). Qt asks
# for the menu's grab with the serial of the F10 press; where weston has
# seen a later key event (the release of Shift) by then, it refuses the
# grab and closes the menu at once. A user opens it again, so does this.
# libwayland names an object xdg_popup@31 (Debian 12) or xdg_popup#31 (13).
menu_placed() { tail -n +"$((log_mark + 1))" "$log" | grep -q 'xdg_popup[@#][0-9]*\.configure('; }
menu_refused() { tail -n +"$((log_mark + 1))" "$log" | grep -q 'xdg_popup[@#][0-9]*\.popup_done('; }
menu_answered() { menu_placed || menu_refused; }
for attempt in 1 2 3 4 5; do
  mark=$(trace_mark)
  log_mark=$(wc -l <"$log")
  xdotool key shift+F10
  wait_for_event "$mark" "shown popup QMenu" || fail "Shift+F10 showed no system menu"
  wait_until menu_answered || fail "weston neither placed nor refused the system menu"
  menu_refused || break
  wait_for_keyboard "KABO - EN: Convert" || fail "the keyboard is not back on Convert after a refused menu"
done
menu_placed && ! menu_refused || fail "weston refused the system menu five times"
xdotool key Up Return
wait_for_event "$mark" "active About KABO" || fail "the About box did not become active"
compositor_maximise "About KABO"
xdotool key Escape
wait_for_event "$mark" "active KABO - EN" || fail "the About box did not close"

# The Error dialog: Convert with nothing chosen.
wait_for_keyboard "KABO - EN: Convert" || fail "the keyboard is not back on Convert"
mark=$(trace_mark)
xdotool key Return
wait_for_event "$mark" "active Error" || fail "Convert showed no error dialog"
compositor_maximise "Error"

# Switched to its blocked owner (weston's switcher), the dialog comes back
# with the keyboard.
# Weston's switcher acts when Super is let go; on a loaded machine it may
# see the keys too late to switch, as a user then tries again.
switched() { tail -n +"$((mark + 1))" "$KABO_EVENT_TRACE" | grep -q '^active \(none\|KABO - EN\)$'; }
for attempt in 1 2 3 4 5; do
  mark=$(trace_mark)
  xdotool key super+Tab
  wait_until_within 5 switched && break
done
switched || fail "weston's switcher never took the keyboard from the error dialog"
wait_for_keyboard "Error: OK" || fail "the error dialog is back without the keyboard"
xdotool key Escape
wait_for_keyboard "KABO - EN: Convert" || fail "Escape did not close the error dialog"

xdotool key Escape
wait_until x_session_ended "$pid" || fail "Escape did not end the program"
wait "$pid" || fail "kabo-en ended with status $?"
! grep -q 'protocol error' "$log" || fail "a protocol error: $(grep -m1 'protocol error' "$log")"
echo "PASS: weston's maximise on every window, the dialog back from its owner, app id $id"
