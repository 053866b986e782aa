# SPDX-License-Identifier: MIT
# Starts a virtual X server with a small window manager for the rest of the
# calling script and stops both when it exits. Sourced, not run.
# The screen is X_SESSION_SCREEN (1024x768 unless set), the window manager
# X_SESSION_WM: openbox unless set, or icewm, jwm or kwin_x11.
# Sets DISPLAY, XDG_RUNTIME_DIR, XDG_CACHE_HOME and KABO_EVENT_TRACE; needs Xvfb, the window manager,
# xdotool, xprop and xwininfo.
#
# Every wait here waits for something to happen, with a timeout that only a
# real failure reaches (X_SESSION_PATIENCE seconds, 60 unless set): a busy
# build machine may take seconds where an idle one takes milliseconds. The
# whole session ends after X_SESSION_DEADLINE seconds (110 unless set, less
# than CTest's 120), its clean-up done; its servers end with the script
# however it ends, and its files lie on a tmpfs (see scratch.sh).

# A test that needs a missing tool skips itself (status 77) and says which
# package brings it.
x_session_wm_name=${X_SESSION_WM:-openbox}
case $x_session_wm_name in
openbox) x_session_wm_tool=openbox:openbox x_session_wm_command=(openbox --sm-disable) ;;
icewm) x_session_wm_tool=icewm:icewm x_session_wm_command=(icewm) ;;
jwm) x_session_wm_tool=jwm:jwm x_session_wm_command=(jwm) ;;
# Its own session bus, which it asks for and which ends with the session.
kwin_x11) x_session_wm_tool=kwin_x11:kwin-x11 x_session_wm_command=(dbus-run-session kwin_x11) ;;
*) echo "X_SESSION_WM: no window manager $x_session_wm_name here" >&2; exit 1 ;;
esac
for x_session_tool in Xvfb:xvfb "$x_session_wm_tool" xdotool:xdotool xwininfo:x11-utils xprop:x11-utils; do
  command -v "${x_session_tool%%:*}" >/dev/null || {
    echo "skipped: ${x_session_tool%%:*} is not installed (Debian package ${x_session_tool#*:})"
    exit 77
  }
done

. "$(dirname "${BASH_SOURCE[0]}")/scratch.sh"
x_session_patience=${X_SESSION_PATIENCE:-60}
start_session
x_session_dir=$session_dir
x_session_cleanup() {
  # The window manager first: it ends its clients' frames, not the server.
  end_processes ${x_session_wm:-}
  end_processes ${x_session_server:-}
  end_session
}
trap x_session_cleanup EXIT

# wait_until COMMAND...: runs COMMAND every 50 ms until it succeeds; fails
# when it has not within the patience.
wait_until() { wait_until_within "$x_session_patience" "$@"; }
# wait_until_within SECONDS COMMAND...: the same with a patience of its own,
# for a step that a test tries again (a key the window manager missed).
wait_until_within() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# -displayfd picks a free display and tells its number once it is ready.
# No autorepeat: on a loaded machine a key held by xdotool for a moment too
# long must not come twice. No reset when its last client goes: a reset
# compiles the keymap anew (xkbcomp, which writes to the disk), and a client
# that comes meanwhile is refused ("Failed to open the display", seen on a
# loaded machine).
with_parent Xvfb -displayfd 3 -screen 0 "${X_SESSION_SCREEN:-1024x768}x24" -nolisten tcp -ardelay 60000 \
  -noreset 3>"$x_session_dir/display" 2>"$x_session_dir/xvfb.log" &
x_session_server=$!
wait_until test -s "$x_session_dir/display" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$x_session_dir/display")"
# Ready once it answers a client.
x_session_server_answers() { xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1; }
wait_until x_session_server_answers || { echo "Xvfb does not answer: $(cat "$x_session_dir/xvfb.log")" >&2; exit 1; }
# Its settings are its defaults, whatever the caller's files say.
mkdir -p "$x_session_dir/wm-config"
with_parent env XDG_CONFIG_HOME="$x_session_dir/wm-config" ICEWM_PRIVCFG="$x_session_dir/wm-config" \
  "${x_session_wm_command[@]}" >"$x_session_dir/$x_session_wm_name.log" 2>&1 &
x_session_wm=$!
# The window manager has taken over once it names itself on the root window;
# one that has ended, or whose server has, is said at once, with what each
# said and, where it still runs, what it waits in.
x_session_wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
x_session_wm_settled() {
  x_session_wm_ready || ! scratch_running "$x_session_server" || ! scratch_running "$x_session_wm"
}
# icewm's task bar takes its strip of the screen a moment after icewm names
# itself; a window placed before then would be centred on the whole screen.
if [ "$x_session_wm_name" = icewm ]; then
  x_session_wm_ready() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' &&
      [ "$(xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/.*= [0-9]*, [0-9]*, [0-9]*, \([0-9]*\).*/\1/p')" != \
        "$(xwininfo -root | awk '/Height:/ { print $2 }')" ]
  }
fi
if ! wait_until x_session_wm_settled || ! x_session_wm_ready; then
  echo "$x_session_wm_name did not start; it said: $(tr '\n' ' ' <"$x_session_dir/$x_session_wm_name.log")" >&2
  echo "Xvfb said: $(tail -n 5 "$x_session_dir/xvfb.log" | tr '\n' ' ')" >&2
  for x_session_pid in "$x_session_server" "$x_session_wm"; do
    if scratch_running "$x_session_pid"; then
      echo "  $(tr '\0' ' ' <"/proc/$x_session_pid/cmdline" 2>/dev/null | cut -c1-40):" \
        "waiting in $(cat "/proc/$x_session_pid/wchan" 2>/dev/null)" >&2
    else
      echo "  process $x_session_pid has ended" >&2
    fi
  done
  exit 1
fi

# What the program's windows do, one line an event (see the carrier's
# EventTrace): the tests wait for these lines.
export KABO_EVENT_TRACE="$x_session_dir/events"
: >"$KABO_EVENT_TRACE"

# wait_for_window NAME: prints the id of the first visible window whose
# title is exactly NAME, once there is one.
x_session_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 | grep .; }
wait_for_window() { wait_until x_session_window "$1"; }

# Whether the program has the keyboard where it is expected: the last focus
# line of the trace is "focus WINDOW: CONTROL", the program's active window
# is WINDOW, and for X the active window is the one titled WINDOW.
x_session_focus_is() {
  local window=${1%%: *}
  [ "$(grep '^focus ' "$KABO_EVENT_TRACE" | tail -n1)" = "focus $1" ] &&
    [ "$(grep '^active ' "$KABO_EVENT_TRACE" | tail -n1)" = "active $window" ] &&
    [ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = "$window" ]
}
wait_for_focus() { wait_until x_session_focus_is "$1"; }  # wait_for_focus "WINDOW: CONTROL"

# trace_mark: the number of lines in the trace so far. wait_for_event MARK
# LINE: waits for LINE among the lines that came after MARK.
trace_mark() { wc -l <"$KABO_EVENT_TRACE"; }
x_session_event_after() { tail -n +"$(($1 + 1))" "$KABO_EVENT_TRACE" | grep -qxF "$2"; }
wait_for_event() { wait_until x_session_event_after "$1" "$2"; }

# The window manager's frame around a client window: x y width height, from
# where the client is and the frame the window manager says it drew
# (_NET_FRAME_EXTENTS); without that word, the window it put the client in.
frame_of() {
  local extents
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p')
  if [ -n "$extents" ]; then
    xwininfo -id "$1" | awk -v e="$extents" 'BEGIN { split(e, s, ", ") }
      /Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } /Width:/ { w = $2 } /Height:/ { h = $2 }
      END { print x - s[1], y - s[3], w + s[1] + s[2], h + s[3] + s[4] }'
    return
  fi
  local frame
  frame=$(xwininfo -id "$1" -children | awk '/Parent window id/ { print $4 }')
  xwininfo -id "$frame" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
    /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }'
}
# centred_on "x y w h" "x y w h": the first centred on the second within 2 px.
centred_on() {
  awk -v a="$1" -v b="$2" 'BEGIN { split(a, p); split(b, q)
    dx = (p[1] + p[3] / 2) - (q[1] + q[3] / 2); dy = (p[2] + p[4] / 2) - (q[2] + q[4] / 2)
    exit !(dx <= 2 && dx >= -2 && dy <= 2 && dy >= -2) }'
}
# The work area of the screen: x y width height; the whole screen where the
# window manager does not say (kwin_x11 without a panel).
work_area() {
  xprop -root _NET_WORKAREA | sed -n 's/.*= //p' | awk -F', ' '{ print $1, $2, $3, $4 }' | grep . ||
    xwininfo -root | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print 0, 0, w, h }'
}

# wait_for_end PID: whether the process ends within the patience.
x_session_ended() { ! kill -0 "$1" 2>/dev/null; }
wait_for_end() { wait_until x_session_ended "$1"; }
