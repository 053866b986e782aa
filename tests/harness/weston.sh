# SPDX-License-Identifier: MIT
# A weston for the calling script's Wayland clients. Sourced, not run;
# XDG_RUNTIME_DIR must be set and exist. It ends with the script; a clean-up
# ends it with end_processes "$weston_pid".
#
# start_weston SOCKET [WESTON_ARGUMENTS...]: starts a headless weston (no
# input) listening on SOCKET and returns once its socket is there (within
# X_SESSION_PATIENCE seconds, 60 unless set); sets weston_pid. Fails,
# showing weston's log, where it does not start.
#
# WESTON_BACKEND=x11-backend.so before it: weston in a window of the X
# server on DISPLAY instead, which takes the keys and clicks sent there as
# a user's (its keyboard, its bindings, its title bars); sets weston_window
# to that window's id (its title is set only as _NET_WM_NAME, which
# xdotool's search does not read).
. "$(dirname "${BASH_SOURCE[0]}")/scratch.sh"

start_weston() {
  local socket=$1
  shift
  local log="$XDG_RUNTIME_DIR/$socket.log"
  with_parent weston --backend="${WESTON_BACKEND:-headless-backend.so}" --use-pixman --no-config --idle-time=0 \
    --socket="$socket" "$@" >"$log" 2>&1 &
  weston_pid=$!
  local deadline=$((SECONDS + ${X_SESSION_PATIENCE:-60}))
  until [ -S "$XDG_RUNTIME_DIR/$socket" ]; do
    kill -0 "$weston_pid" 2>/dev/null || { echo "weston did not start:" >&2; cat "$log" >&2; return 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "weston did not open its socket" >&2; return 1; }
    sleep 0.05
  done
  [ "${WESTON_BACKEND:-}" = x11-backend.so ] || return 0
  weston_window=$(sed -n 's/.*x11 output .*, window id \([0-9][0-9]*\).*/\1/p' "$log" | head -n1)
  [ -n "$weston_window" ] || { echo "weston named no window:" >&2; cat "$log" >&2; return 1; }
}
