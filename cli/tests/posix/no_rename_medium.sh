#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# On storage that has no rename (odd_medium.py: a FUSE file system of the
# tests' own through libfuse's high-level layer, whose every rename answers
# ENOSYS), as some phones' storage is: a new database is written through its
# own name; an existing one is rewritten in place where the medium can
# reserve the space, else refused with the old file as it was; on a full
# medium nothing is left, neither a part-written database nor a temporary
# file (the high-level layer turns the removal of an open file into a
# hidden rename, which fails here). Skips, saying why, where python3-fusepy
# is missing or the machine refuses the mount.
#
# usage: no_rename_medium.sh MIDIKABO
set -euo pipefail
converter=$1
medium=$(dirname "$0")/odd_medium.py
/usr/bin/python3 -c 'import fusepy' 2>/dev/null || /usr/bin/python3 -c 'import fuse' 2>/dev/null ||
  { echo "skipped: python3-fusepy is not installed (Debian package python3-fusepy)"; exit 77; }
work=$(mktemp -d)
daemon=
finish() {
  [ -z "$daemon" ] || { fusermount -u "$work/medium" 2>/dev/null || umount "$work/medium" 2>/dev/null || true; }
  [ -z "$daemon" ] || wait "$daemon" 2>/dev/null || true
  if ! grep -qF " $work/medium " /proc/mounts; then rm -rf "$work"; fi
}
trap finish EXIT
{ printf 'MThd\0\0\0\6\0\0\0\1\0\140MTrk'; head -c 300 /dev/zero | tr '\0' 'k'; } >"$work/ring.mid"
size=$((86 + $(stat -c %s "$work/ring.mid")))

# mount [CAPACITY]: the medium on $work/medium over a new, empty folder.
mount_medium() {
  if [ -n "$daemon" ]; then
    fusermount -u "$work/medium" 2>/dev/null || umount "$work/medium"
    wait "$daemon" || true
    daemon=
  fi
  rm -rf "$work/back" && mkdir -p "$work/back" "$work/medium"
  /usr/bin/python3 "$medium" "$work/back" "$work/medium" "$@" >"$work/medium.log" 2>&1 &
  daemon=$!
  for _ in $(seq 200); do
    grep -qF " $work/medium " /proc/mounts && return 0
    kill -0 "$daemon" 2>/dev/null || break
    sleep 0.05
  done
  echo "skipped: this machine refuses the FUSE mount: $(tail -n 1 "$work/medium.log")"
  exit 77
}

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
convert() {  # convert NAME: the converter's status, its words in $work/out
  local status=0
  "$converter" "$work/ring.mid" "$work/medium/$1" Ring >"$work/out" || status=$?
  return "$status"
}
holds() { (cd "$work/medium" && ls -A | tr '\n' ' '); }
is_database() {
  [ "$(stat -c %s "$1")" -eq "$size" ] && [ "$(head -c 4 "$1")" = Ring ] && cmp -s <(tail -c +87 "$1") "$work/ring.mid"
}

mount_medium
status=0; convert new.pdb || status=$?
[ "$status" -eq 0 ] && is_database "$work/medium/new.pdb" && [ "$(holds)" = "new.pdb " ] ||
  fail "a new database without rename: status $status, $(cat "$work/out"), the medium holds: $(holds)"

printf 'the old database' >"$work/medium/old.pdb"
status=0; convert old.pdb || status=$?
# This medium reserves no space (no fallocate): the rewrite gives no promise.
[ "$status" -eq 1 ] && [ "$(cat "$work/medium/old.pdb")" = 'the old database' ] &&
  [ "$(holds)" = "new.pdb old.pdb " ] ||
  fail "an existing database without rename or reservation: status $status, $(cat "$work/out"), the medium holds: $(holds)"

# Room for 100 bytes: the database does not fit.
mount_medium 100
status=0; convert new.pdb || status=$?
[ "$status" -eq 1 ] && [ -z "$(holds)" ] ||
  fail "a new database on a full medium: status $status, $(cat "$work/out"), the medium holds: $(holds)"
printf 'old' >"$work/medium/old.pdb"
status=0; convert old.pdb || status=$?
[ "$status" -eq 1 ] && [ "$(cat "$work/medium/old.pdb")" = old ] && [ "$(holds)" = "old.pdb " ] ||
  fail "an existing database on a full medium: status $status, $(cat "$work/out"), the medium holds: $(holds)"

[ "$failures" -eq 0 ] || exit 1
echo "PASS: without rename a new database made through its name, an existing one kept where it cannot be rewritten, nothing left on a full medium"
