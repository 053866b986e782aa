#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The order in which a conversion puts its work on the disk, read from an
# strace of each way a destination is written: the new file's data is
# flushed before it takes the destination's name and the folder after the
# rename; a rewrite in place is flushed before it counts as done.
#
# usage: flush_order.sh MIDIKABO
set -euo pipefail
. "$(dirname "$0")/traced_scratch.sh"
printf 'MThd\0\0\0\6\0\0\0\1\0\140MTrk' >"$work/ring.mid"
chmod 0644 "$work/ring.mid"

calls=fdatasync,fsync,linkat,renameat,renameat2,pwrite64,ftruncate
# order DESTINATION [STRACE_ARGS...]: the calls of one conversion, in order.
order() {
  local destination=$1
  shift
  strace -qq -o "$work/log/trace-$(id -u)" -e trace="$calls" "$@" "$converter" "$work/ring.mid" "$destination" Ring >/dev/null
  awk -F'(' '/^[a-z0-9_]+\(/ && $1 != "openat" { print $1 }' "$work/log/trace-$(id -u)" | paste -sd' '
}
# The same, on a file system without unnamed files: the O_TMPFILE open says so.
order_named() {  # order_named DESTINATION new|replaced
  strace -qq -o "$work/log/trace-$(id -u)" -e trace=openat "$converter" "$work/ring.mid" "$1" Ring >/dev/null
  [ "$2" = replaced ] || rm -f "$1"
  local at
  at=$(grep '^openat(' "$work/log/trace-$(id -u)" | grep -n O_TMPFILE | cut -d: -f1)
  order "$1" -e trace="$calls,openat" -e inject="openat:error=EOPNOTSUPP:when=$at"
}
failed=0
check() {  # check NAME EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then
    echo "held: $1: $3"
  else
    echo "FAIL: $1: expected '$2', got '$3'"
    failed=1
  fi
}

mkdir "$work/a" "$work/b"
check "new destination" "fdatasync linkat fsync" "$(order "$work/a/new.pdb")"
check "replaced destination" "fdatasync linkat renameat fsync" "$(order "$work/a/new.pdb")"
check "new destination, named temporary" "fdatasync renameat2 fsync" "$(order_named "$work/b/new.pdb" new)"
check "replaced destination, named temporary" "fdatasync renameat fsync" "$(order_named "$work/b/new.pdb" replaced)"
mkdir "$work/shut"
printf 'an old database' >"$work/shut/ring.pdb"
chmod 0666 "$work/shut/ring.pdb"
chmod 0555 "$work/shut"
if [ "$(id -u)" -eq 0 ]; then
  check "rewrite in place" "pwrite64 ftruncate fdatasync" \
    "$(setpriv --reuid=65534 --regid=65534 --clear-groups bash -c \
      "$(declare -f order); calls=$calls work=$work converter=$converter; order $work/shut/ring.pdb")"
else
  check "rewrite in place" "pwrite64 ftruncate fdatasync" "$(order "$work/shut/ring.pdb")"
fi
exit "$failed"
