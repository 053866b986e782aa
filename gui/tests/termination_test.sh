#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The signals that ask kabo-en to end (HUP, INT, QUIT, TERM) are held back
# in every thread of the running program, so that none cuts a conversion
# short in whatever thread the kernel would deliver it to; the event loop
# takes them and the program then ends by the signal, from its main window
# and from a nested modal dialog alike.
set -euo pipefail
program=$1
. "$(dirname "$0")/../../tests/harness/x-session.sh"
export XDG_CONFIG_HOME="$x_session_dir/config"
fail() { echo "FAIL: $*" >&2; kill -KILL "${pid:-}" 2>/dev/null; exit 1; }

# held PID: whether every thread of PID blocks signals 1, 2, 3 and 15.
held() {
  local task mask
  for task in /proc/"$1"/task/*; do
    mask=$(awk '/^SigBlk:/ { print $2 }' "$task/status")
    (((0x$mask & 0x4007) == 0x4007)) || { echo "thread $(cat "$task/comm") blocks only $mask"; return 1; }
  done
}

# ends_by PID SIGNAL: sends SIGNAL and waits for the program to end by it.
ends_by() {
  local status=0
  kill -"$2" "$1"
  wait_for_end "$1" || fail "SIG$2 did not end kabo-en"
  wait "$1" || status=$?
  [ "$status" -eq $((128 + $(kill -l "$2"))) ] || fail "after SIG$2 kabo-en ended with status $status"
}

"$program" &
pid=$!
wait_for_window "KABO - EN" >/dev/null || fail "the window KABO - EN did not appear"
why=$(held "$pid") || fail "$why"
ends_by "$pid" TERM

"$program" &
pid=$!
main=$(wait_for_window "KABO - EN") || fail "the window KABO - EN did not appear"
xdotool windowactivate --sync "$main"
wait_for_focus "KABO - EN: Convert" || fail "the main window did not take the keyboard"
xdotool key Return
wait_for_window "Error" >/dev/null || fail "Enter on the empty form showed no error dialog"
why=$(held "$pid") || fail "with the error dialog open: $why"
ends_by "$pid" INT
echo "PASS: HUP, INT, QUIT and TERM held in every thread; TERM and INT end kabo-en through its event loop"
