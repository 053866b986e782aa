#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# kabo-en keeps running where a write of the conversion fails on a signal's
# occasion, and says so in its Error dialog: under a file-size limit smaller
# than the database (SIGXFSZ), and into a FIFO whose reader goes away while
# the database is being written (SIGPIPE). Driven as a user does: started
# with the melody as "Open with" starts it, the destination typed into
# Save As, Enter converts; the form stays filled, so Enter converts again.
set -euo pipefail
program=$1
. "$(dirname "$0")/../../../tests/harness/x_session.sh"
command -v prlimit >/dev/null || { echo "skipped: prlimit is not installed (Debian package util-linux)"; exit 77; }
command -v python3 >/dev/null || { echo "skipped: python3 is not installed (Debian package python3)"; exit 77; }
export XDG_CONFIG_HOME="$x_session_dir/config"
work="$x_session_dir/files"
mkdir -p "$work"
# A melody of 9000 bytes: its database, 9086, is beyond a limit of 8192.
{ printf 'MThd\0\0\0\6\0\0\0\1\0\140MTrk'; head -c 8982 /dev/zero | tr '\0' 'k'; } >"$work/ring.mid"
reader=
pid=
fail() {
  echo "FAIL: $*" >&2
  tail -n 12 "$KABO_EVENT_TRACE" | sed 's/^/  trace: /' >&2
  kill -KILL $pid $reader 2>/dev/null
  exit 1
}

prlimit --fsize=8192 "$program" "$work/ring.mid" &
pid=$!
main=$(wait_for_window "KABO - EN") || fail "the window KABO - EN did not appear"
xdotool windowactivate --sync "$main"
wait_for_focus "KABO - EN: Convert" || fail "the main window did not take the keyboard"
xdotool key Tab Tab
wait_for_focus "KABO - EN: Select destination file" || fail "Tab did not reach the destination's Select File"
xdotool key space
wait_for_focus "Speichern unter: fileNameEdit" || fail "no Save As picker took the keyboard"
xdotool type --delay 30 "$work/ring.pdb"
xdotool key Return
wait_for_focus "KABO - EN: Select destination file" || fail "after Save As the keyboard is not back on Select File"
xdotool key Tab
wait_for_focus "KABO - EN: Description" || fail "Tab did not reach the description"
xdotool type --delay 30 "Ring"

# converts_to_error WHAT: Enter converts; the Error dialog must come, and
# the program must still be there once it is closed.
converts_to_error() {
  local mark
  mark=$(trace_mark)
  xdotool key Return
  wait_for_event "$mark" "shown Error" || fail "$1: no Error dialog"
  wait_for_focus "Error: OK" || fail "$1: the Error dialog did not take the keyboard"
  xdotool key Escape
  wait_for_focus "KABO - EN: Description" || fail "$1: after the Error dialog the keyboard is not back on the description"
  kill -0 "$pid" 2>/dev/null || fail "$1: kabo-en ended"
}

converts_to_error "beyond the file-size limit"
[ ! -e "$work/ring.pdb" ] || fail "beyond the file-size limit a destination was left"

# The FIFO's reader makes the pipe small, waits until the converter has
# filled it, and goes: the rest of the database meets a pipe without reader.
mkfifo "$work/ring.pdb"
python3 - "$work/ring.pdb" "$work/reader-ready" <<'PYTHON' &
import fcntl, os, sys, termios, array
fd = os.open(sys.argv[1], os.O_RDONLY | os.O_NONBLOCK)
room = fcntl.fcntl(fd, 1031, 4096)  # F_SETPIPE_SZ
open(sys.argv[2], "w").close()
queued = array.array("i", [0])
while True:
    fcntl.ioctl(fd, termios.FIONREAD, queued)
    if queued[0] >= room:
        break
    os.sched_yield()
os.close(fd)
PYTHON
reader=$!
wait_until test -e "$work/reader-ready" || fail "the FIFO's reader did not start"
converts_to_error "into a FIFO whose reader went"
wait "$reader" || fail "the FIFO's reader failed"
reader=

xdotool key Escape
wait_for_end "$pid" || fail "Escape did not end the program"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "kabo-en ended with status $status"
echo "PASS: beyond the file-size limit and into a FIFO whose reader went, kabo-en showed its Error dialog and went on"
