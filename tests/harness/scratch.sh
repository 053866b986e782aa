# SPDX-License-Identifier: MIT
# What every test session shares: where its files go, how its servers end
# with it, and a deadline of its own. Sourced, not run.

# A step that fails ends the script (set -e): it says which step and why
# first, never a test that ends early without a word.
trap 'scratch_status=$?; [[ $- != *e* ]] || echo "FAIL: ${BASH_SOURCE[0]##*/} line $LINENO: \"$BASH_COMMAND\" ended with status $scratch_status" >&2' ERR

# scratch_dir: a new private folder for a session's files (runtime folder,
# logs, the event trace), on a tmpfs where /dev/shm is one. On a disk that
# another job keeps busy, the kernel stops every process that writes for
# seconds at a time; a program blocked while writing its trace keeps the
# test waiting for a line that comes too late.
scratch_dir() {
  local base=${TMPDIR:-/tmp}
  [ -d /dev/shm ] && [ -w /dev/shm ] && [ "$(stat -f -c %T /dev/shm 2>/dev/null)" = tmpfs ] && base=/dev/shm
  mktemp -d "$base/kabo-session.XXXXXX"
}

# with_parent COMMAND...: runs COMMAND (in the background: with_parent CMD &)
# so that the kernel ends it when the script ends, however it ends: a test
# runner's timeout kills the script with no chance to clean up.
with_parent() {
  if setpriv --help 2>/dev/null | grep -q -- --pdeathsig; then exec setpriv --pdeathsig KILL -- "$@"; fi
  exec "$@"
}

# end_processes PID...: asks them to end (TERM), ends those still there
# after 10 s (KILL), and waits for them: a clean-up never hangs on a process
# that does not end.
scratch_running() { [ -e "/proc/$1" ] && ! grep -q '^[0-9]* (.*) Z' "/proc/$1/stat" 2>/dev/null; }
end_processes() {
  [ $# -gt 0 ] || return 0
  kill "$@" 2>/dev/null || true
  local deadline=$((SECONDS + 10)) pid
  for pid in "$@"; do
    while scratch_running "$pid"; do
      [ "$SECONDS" -lt "$deadline" ] || { kill -KILL "$pid" 2>/dev/null || true; break; }
      sleep 0.05
    done
  done
  wait "$@" 2>/dev/null || true
}

# session_deadline SECONDS: ends the calling script's processes and then
# the script (its EXIT trap cleans up) once SECONDS have passed, before a
# test runner's timeout would kill it without its clean-up. Sets
# session_watchdog, which the clean-up ends.
session_deadline() {
  local script=$$ seconds=$1
  (
    trap - EXIT
    # The sleep holds none of the script's output open (a test runner waits
    # for its end) and ends with the watchdog.
    sleep "$seconds" </dev/null >/dev/null 2>&1 &
    local sleeper=$!
    trap 'kill "$sleeper" 2>/dev/null; exit 0' TERM
    wait "$sleeper"
    echo "FAIL: the session's deadline of $seconds s passed" >&2
    for child in $(pgrep -P "$script"); do [ "$child" = "$BASHPID" ] || kill -KILL "$child" 2>/dev/null; done
    kill -TERM "$script"
  ) &
  session_watchdog=$!
}

# start_session: the session's folder (session_dir) with its runtime folder
# and caches (XDG_RUNTIME_DIR, XDG_CACHE_HOME: fontconfig's, openbox's, not
# on the disk), and its deadline (X_SESSION_DEADLINE seconds, 110 unless
# set, less than CTest's 120). The clean-up ends with end_session, which
# ends the watchdog and removes the folder.
start_session() {
  session_dir=$(scratch_dir)
  session_deadline "${X_SESSION_DEADLINE:-110}"
  export XDG_RUNTIME_DIR="$session_dir/runtime" XDG_CACHE_HOME="$session_dir/cache"
  mkdir -m 0700 "$XDG_RUNTIME_DIR"
}
end_session() {
  kill "$session_watchdog" 2>/dev/null || true
  rm -rf "$session_dir"
}
