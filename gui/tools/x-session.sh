# SPDX-License-Identifier: MIT
# Starts a virtual X server with a small window manager for the rest of the
# calling script and stops both when it exits. Sourced, not run.
# Sets DISPLAY; needs Xvfb, openbox and xdotool.

# A test that needs a missing tool skips itself (status 77) and says which
# package brings it.
for x_session_tool in Xvfb:xvfb openbox:openbox xdotool:xdotool xwininfo:x11-utils xprop:x11-utils; do
  command -v "${x_session_tool%%:*}" >/dev/null || {
    echo "skipped: ${x_session_tool%%:*} is not installed (Debian package ${x_session_tool#*:})"
    exit 77
  }
done

x_session_dir=$(mktemp -d)
x_session_cleanup() {
  [ -n "${x_session_wm:-}" ] && kill "$x_session_wm" 2>/dev/null
  [ -n "${x_session_server:-}" ] && kill "$x_session_server" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$x_session_dir"
}
trap x_session_cleanup EXIT

# -displayfd picks a free display and tells its number once it is ready.
# No autorepeat: on a loaded machine a key held by xdotool for a moment too
# long must not come twice.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -ardelay 60000 3>"$x_session_dir/display" 2>/dev/null &
x_session_server=$!
for _ in $(seq 100); do
  [ -s "$x_session_dir/display" ] && break
  sleep 0.05
done
[ -s "$x_session_dir/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$x_session_dir/display")"
openbox --sm-disable >/dev/null 2>&1 &
x_session_wm=$!
sleep 0.5

# wait_for_window NAME [SECONDS]: prints the id of the first visible window
# whose title is exactly NAME.
wait_for_window() {
  local id
  for _ in $(seq $((${2:-10} * 20))); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.05
  done
  return 1
}

# ended_within_5s PID: whether the process ends within five seconds.
ended_within_5s() {
  for _ in $(seq 100); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.05
  done
  return 1
}
