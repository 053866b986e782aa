#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# wine_display.sh COMMAND...: runs COMMAND with a display and a Wine of its
# own: a new X server (Xvfb) and a new Wine prefix, both gone afterwards. A
# Wine server that once started without a display cannot open windows, so
# dialog programs never share one with the console tests. COMMAND sees
# DISPLAY and WINEPREFIX; its status is the script's.
set -euo pipefail
command -v wine >/dev/null || { echo "skipped: wine is not installed (Debian package wine)"; exit 77; }
command -v Xvfb >/dev/null || { echo "skipped: Xvfb is not installed (Debian package xvfb)"; exit 77; }
work=$(mktemp -d)
xvfb_pid=
finish() {
  WINEPREFIX="$work/prefix" TMPDIR="$work/tmp" wineserver -k 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT
# Xvfb picks a free display and names it on the descriptor.
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 30 -u "$displayfd" display || { echo "FAIL: Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }
# Wine's server keeps its socket in the temporary folder: this one's own.
mkdir "$work/tmp"
export DISPLAY=":$display" WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
  LANG=C.UTF-8 LC_ALL=C.UTF-8 TMPDIR="$work/tmp"
unset WAYLAND_DISPLAY
wineboot --init >"$work/wineboot.log" 2>&1 || { echo "FAIL: wineboot: $(tail -5 "$work/wineboot.log")"; exit 1; }
wineserver -w
status=0
"$@" || status=$?
exit "$status"
