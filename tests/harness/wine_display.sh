#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# wine_display.sh COMMAND...: runs COMMAND with a display and a Wine of its
# own: a new X server (Xvfb) and a new Wine prefix, both gone afterwards. A
# Wine server that once started without a display cannot open windows, so
# dialog programs never share one with the console tests. COMMAND sees
# DISPLAY and WINEPREFIX; its status is the script's. The whole session
# ends after WINE_DISPLAY_DEADLINE seconds (600 unless set), before CTest's
# own timeout would end it without its clean-up.
set -euo pipefail
. "$(dirname "$0")/scratch.sh"
. "$(dirname "$0")/../../tools/wine.sh"
command -v wine >/dev/null || { echo "skipped: wine is not installed (Debian package wine)"; exit 77; }
command -v Xvfb >/dev/null || { echo "skipped: Xvfb is not installed (Debian package xvfb)"; exit 77; }
X_SESSION_DEADLINE=${WINE_DISPLAY_DEADLINE:-600} start_session
# The prefix, some hundred megabytes, stays on the disk; the session's own
# small files on the scratch tmpfs.
prefix_dir=$(mktemp -d)
xvfb_pid=
finish() {
  WINEPREFIX="$prefix_dir/prefix" wine_end
  end_processes ${xvfb_pid:-}
  end_session
  rm -rf "$prefix_dir"
}
trap finish EXIT
# Xvfb picks a free display and names it on the descriptor.
exec {displayfd}<> <(:)
with_parent Xvfb -displayfd "$displayfd" -screen 0 1024x768x24 -nolisten tcp >"$session_dir/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 30 -u "$displayfd" display || { echo "FAIL: Xvfb did not start: $(cat "$session_dir/xvfb.log")"; exit 1; }
# Wine's server keeps its socket in a runtime folder of this session's own.
wine_private_runtime "$prefix_dir/runtime"
export DISPLAY=":$display" WINEPREFIX="$prefix_dir/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
  LANG=C.UTF-8 LC_ALL=C.UTF-8
unset WAYLAND_DISPLAY
wine_boot "$session_dir/wineboot.log" || { echo "FAIL: the Wine prefix: $wine_boot_failure"; exit 1; }
status=0
"$@" || status=$?
exit "$status"
