#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The signals that would end kabo-en (HUP, INT, QUIT, TERM, and USR1, USR2,
# PIPE, ALRM, XCPU, VTALRM among the others) are held back in every thread
# of the running program, so that none cuts a conversion
# short in whatever thread the kernel would deliver it to; the event loop
# takes them and the program then ends by the signal, from its main window
# and from a nested modal dialog alike.
set -euo pipefail
program=$1
. "$(dirname "$0")/../../../tests/harness/x_session.sh"
export XDG_CONFIG_HOME="$x_session_dir/config"
fail() { echo "FAIL: $*" >&2; kill -KILL "${pid:-}" 2>/dev/null; exit 1; }

# held PID: whether every thread of PID blocks those signals (1, 2, 3, 10,
# 12, 13, 14, 15, 24, 26: bit N-1 for signal N).
held() {
  local task mask expected=$((0x2807A07))
  for task in /proc/"$1"/task/*; do
    mask=$(awk '/^SigBlk:/ { print $2 }' "$task/status")
    (((0x$mask & expected) == expected)) || { echo "thread $(cat "$task/comm") blocks only $mask"; return 1; }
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

env --default-signal=HUP,INT,QUIT "$program" &
pid=$!
wait_for_window "KABO - EN" >/dev/null || fail "the window KABO - EN did not appear"
why=$(held "$pid") || fail "$why"
ends_by "$pid" TERM

env --default-signal=HUP,INT,QUIT "$program" &
pid=$!
wait_for_window "KABO - EN" >/dev/null || fail "the window KABO - EN did not appear"
ends_by "$pid" ALRM

env --default-signal=HUP,INT,QUIT "$program" &
pid=$!
main=$(wait_for_window "KABO - EN") || fail "the window KABO - EN did not appear"
xdotool windowactivate --sync "$main"
wait_for_focus "KABO - EN: Convert" || fail "the main window did not take the keyboard"
xdotool key Return
wait_for_window "Error" >/dev/null || fail "Enter on the empty form showed no error dialog"
why=$(held "$pid") || fail "with the error dialog open: $why"
ends_by "$pid" USR1

# A signal that was ignored when kabo-en started (nohup's HUP) stays ignored.
env --default-signal=INT,QUIT --ignore-signal=HUP "$program" &
pid=$!
wait_for_window "KABO - EN" >/dev/null || fail "the window KABO - EN did not appear"
kill -HUP "$pid"
ends_by "$pid" TERM  # ended by TERM, not by the HUP before it
echo "PASS: every signal that would end kabo-en held in every thread; TERM, ALRM and USR1 end it through its" \
  "event loop, an ignored HUP does not"
