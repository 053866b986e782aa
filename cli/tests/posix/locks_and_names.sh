#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A rewrite in place (a file in a folder its user cannot change) waits for
# another's lock on the file a few seconds at most, and then refuses with
# the old bytes kept: for a reader's shared lock, for the converter's own
# parent holding the lock ("flock dest midikabo ... dest"), and SIGTERM ends
# it at any moment of the wait. A destination whose name is removed or
# replaced between the open and the writing is looked at again: the name
# ends as the database, not an unlinked file; one taken at every try ends
# in "can't open" after 100 of them.
#
# usage: locks_and_names.sh MIDIKABO
set -euo pipefail
. "$(dirname "$0")/traced_scratch.sh"
command -v flock >/dev/null || { echo "skipped: flock is not installed (Debian package util-linux)"; exit 77; }
melody="$work/ring.mid"
{ printf 'MThd\0\0\0\6\0\0\0\1\0\140MTrk'; head -c 300 /dev/zero | tr '\0' 'k'; } >"$melody"
chmod 0644 "$melody"
old=$(printf 'an old database, %0500d' 0)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
holder=
converter_pid=
trap '{ [ -z "$holder" ] || kill "$holder" 2>/dev/null || true; }
  { [ -z "$converter_pid" ] || kill -KILL "$converter_pid" 2>/dev/null || true; }
  chmod -R u+rwx "$work"; rm -rf "$work"' EXIT

# As another user where root runs this (the lock is then another user's),
# else as this user: the folder is shut to the converter's user either way.
as_user=()
[ "$(id -u)" -ne 0 ] || as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
shut_destination() {
  # The last one is shut to this user too: it opens again to go.
  [ ! -d "$work/shut" ] || chmod u+w "$work/shut"
  rm -rf "$work/shut"
  mkdir "$work/shut"
  printf '%s' "$old" >"$work/shut/ring.pdb"
  chmod 0666 "$work/shut/ring.pdb"
  chmod 0555 "$work/shut"
}
unchanged() { cmp -s "$work/shut/ring.pdb" <(printf '%s' "$old"); }

# A reader's shared lock, held until the FIFO `release` is written.
shut_destination
mkfifo "$work/release"
flock --shared "$work/shut/ring.pdb" cat "$work/release" &
holder=$!
until grep -q "FLOCK.*$(stat -c %i "$work/shut/ring.pdb")" /proc/locks; do kill -0 "$holder" || break; done
status=0
timeout 60 "${as_user[@]}" "$converter" "$melody" "$work/shut/ring.pdb" Logo >"$work/out" || status=$?
[ "$status" -eq 1 ] || fail "under a reader's shared lock: status $status (1, can't write, expected; 124: it waited on)"
unchanged || fail "under a reader's shared lock the old file changed"

# SIGTERM in the middle of that wait ends the conversion at once.
"${as_user[@]}" "$converter" "$melody" "$work/shut/ring.pdb" Logo >"$work/out" &
converter_pid=$!
# Waiting for the lock: between two tries (nanosleep, clock_nanosleep), or
# in flock itself.
until read -r call _ <"/proc/$converter_pid/syscall" 2>/dev/null && [[ $call =~ ^(35|230|73)$ ]]; do
  kill -0 "$converter_pid" 2>/dev/null || break
done
kill -TERM "$converter_pid" 2>/dev/null || true
status=0
wait "$converter_pid" || status=$?
converter_pid=
[ "$status" -eq 143 ] || fail "SIGTERM during the wait for the lock: status $status, not 143"
unchanged || fail "after SIGTERM during the wait the old file changed"
: >"$work/release"
wait "$holder" || true
holder=

# The converter's own parent holds the lock: refused, not a deadlock.
shut_destination
status=0
timeout 60 flock "$work/shut/ring.pdb" "${as_user[@]}" "$converter" "$melody" "$work/shut/ring.pdb" Logo \
  >"$work/out" || status=$?
[ "$status" -eq 1 ] || fail "under its parent's lock: status $status (1 expected; 124: a deadlock)"
unchanged || fail "under its parent's lock the old file changed"

# The name removed, or replaced by another file, just after the open.
for change in removed replaced; do
  rm -rf "$work/case" && mkdir "$work/case"
  printf '%s' "$old" >"$work/case/ring.pdb"
  rm -f "$work/trace"
  strace -qq -o "$work/trace" -e trace=openat2 -e inject=openat2:delay_exit=3000000:when=1 \
    "$converter" "$melody" "$work/case/ring.pdb" Logo >"$work/out" &
  converter_pid=$!
  until grep -q 'ring.pdb' "$work/trace" 2>/dev/null; do kill -0 "$converter_pid" 2>/dev/null || break; done
  rm "$work/case/ring.pdb"
  [ "$change" = removed ] || printf 'another file' >"$work/case/ring.pdb"
  status=0
  wait "$converter_pid" || status=$?
  converter_pid=
  [ "$status" -eq 0 ] || fail "name $change after the open: status $status"
  [ "$(head -c 4 "$work/case/ring.pdb")" = Logo ] || fail "name $change after the open: the name is not the database"
  [ "$(find "$work/case" -name '.kabo-*')" = "" ] || fail "name $change after the open: a temporary file was left"
done

# A name that is taken every time the new file is to get it (linking the
# finished file always meets a file of that name): looked at again 100
# times, then "can't open", with nothing left.
rm -rf "$work/case" && mkdir "$work/case"
status=0
strace -qq -f -o "$work/trace" -e trace=linkat,renameat2 -e inject=linkat:error=EEXIST -e inject=renameat2:error=EEXIST \
  "$converter" "$melody" "$work/case/ring.pdb" Logo >"$work/out" || status=$?
[ "$status" -eq 1 ] && [ "$(cat "$work/out")" = "Err: can't open BMP or PDB file" ] ||
  fail "a name taken every time: status $status, output $(cat "$work/out")"
attempts=$(grep -c -E '^[0-9]+ +(linkat|renameat2)\(' "$work/trace" || true)
[ "$attempts" -eq 100 ] || fail "a name taken every time was tried $attempts times, not 100"
[ -z "$(ls -A "$work/case")" ] || fail "a name taken every time: left $(ls -A "$work/case")"

[ "$failures" -eq 0 ] || exit 1
echo "PASS: a lock never holds a conversion long and SIGTERM ends the wait; a vanished name is looked at again;" \
  "a name that keeps changing ends in \"can't open\" after 100 tries"
