#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# kabo-en on a real desktop (Xvfb with openbox), used by keyboard alone:
# both files picked by typing their paths into the real pickers with the
# completion list showing, the description typed, Enter converts. After each
# picker the main window must be active again with the keyboard where it was.
# Checks too the frames asked of the window manager, that frames are centred
# (on the work area, and a dialog on its owner), and that a dialog without
# a minimise box does not stay minimised.
set -euo pipefail
program=$1
examples=$(cd "$(dirname "$0")/../../examples" && pwd)
. "$(dirname "$0")/../tools/x-session.sh"
export XDG_CONFIG_HOME="$x_session_dir/config"
work="$x_session_dir/files"
mkdir -p "$work"
cp "$examples/logo.bmp" "$work/logo.bmp"

"$program" &
pid=$!
fail() { echo "FAIL: $*" >&2; kill "$pid" 2>/dev/null; exit 1; }

active_is() {  # active_is WINDOW: waits up to 5 s for WINDOW to be the active one
  for _ in $(seq 100); do
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && return 0
    sleep 0.05
  done
  return 1
}
new_active_window() {  # prints the active window once it is another than $1
  local now
  for _ in $(seq 100); do
    now=$(xdotool getactivewindow 2>/dev/null || true)
    [ -n "$now" ] && [ "$now" != "$1" ] && { echo "$now"; return 0; }
    sleep 0.05
  done
  return 1
}
# The window manager's frame around a client window: x y width height.
frame_of() {
  local frame
  frame=$(xwininfo -id "$1" -children | awk '/Parent window id/ { print $4 }')
  xwininfo -id "$frame" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
    /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }'
}
centred_on() {  # centred_on "x y w h" "x y w h": the first centred on the second within 2 px
  awk -v a="$1" -v b="$2" 'BEGIN { split(a, p); split(b, q)
    dx = (p[1] + p[3] / 2) - (q[1] + q[3] / 2); dy = (p[2] + p[4] / 2) - (q[2] + q[4] / 2)
    exit !(dx <= 2 && dx >= -2 && dy <= 2 && dy >= -2) }'
}
motif_hints() { xprop -id "$1" _MOTIF_WM_HINTS | sed 's/.*= //'; }

main=$(wait_for_window "KABO - EN") || fail "the window KABO - EN did not appear"
# Title, border, menu and minimise; functions move, minimise and close.
[ "$(motif_hints "$main")" = "0x3, 0x2c, 0x3a, 0x0, 0x0" ] || fail "main window hints: $(motif_hints "$main")"
work_area=$(xprop -root _NET_WORKAREA | sed 's/.*= //' | awk -F', ' '{ print $1, $2, $3, $4 }')
centred_on "$(frame_of "$main")" "$work_area" ||
  fail "main frame $(frame_of "$main") is not centred on the work area $work_area"

xdotool windowactivate --sync "$main"
active_is "$main" || fail "the main window is not active at the start"

# The source: Tab from "Convert" to its "Select File", Space opens the picker.
xdotool key Tab space
picker=$(new_active_window "$main") || fail "no Open picker appeared"
xdotool type --delay 30 "$work/lo"
sleep 0.6  # the completion list shows "logo.bmp"
xdotool type --delay 30 "go.bmp"
sleep 0.3
xdotool key Return
active_is "$main" || fail "after the Open picker the main window is not active (active: $(xdotool getactivewindow))"

# The keyboard is back on the source "Select File": Tab reaches the next one.
xdotool key Tab space
picker=$(new_active_window "$main") || fail "Tab and Space after the pick opened no Save As picker"
xdotool type --delay 30 "$work/out"
sleep 0.6
xdotool key Return
active_is "$main" || { import -window root /tmp/shot.png; fail "after the Save As picker the main window is not active ($(xdotool getactivewindow getwindowname))"; }

xdotool key Tab
xdotool type --delay 30 "Logo"
xdotool key Return
for _ in $(seq 100); do [ -s "$work/out.pdb" ] && break; sleep 0.05; done
[ -s "$work/out.pdb" ] || fail "Enter in the description converted nothing"
[ "$(head -c 4 "$work/out.pdb")" = Logo ] || fail "the database is not named Logo"
[ "$(stat -c %s "$work/out.pdb")" = $((86 + $(stat -c %s "$work/logo.bmp"))) ] || fail "the database has the wrong size"

# The emptied form: Enter gives the Error dialog, titled and bordered only.
xdotool key Return
error=$(wait_for_window "Error") || fail "Enter on the empty form showed no error dialog"
[ "$(motif_hints "$error")" = "0x3, 0x4, 0xa, 0x0, 0x0" ] || fail "Error dialog hints: $(motif_hints "$error")"
centred_on "$(frame_of "$error")" "$(frame_of "$main")" ||
  fail "Error frame $(frame_of "$error") is not centred on the main frame $(frame_of "$main")"
xdotool windowminimize "$error"
sleep 0.5
for window in "$error" "$main"; do
  xwininfo -id "$window" | grep -q "IsViewable" || fail "window $window stayed minimised"
done
xdotool windowactivate --sync "$error" key Escape
active_is "$main" || fail "after the Error dialog the main window is not active"

xdotool key Escape
ended_within_5s "$pid" || fail "Escape did not end the program"
wait "$pid" || fail "kabo-en ended with status $?"
echo "PASS: picked by typing with the focus kept, converted, frames and centring as asked, no lasting minimise"
