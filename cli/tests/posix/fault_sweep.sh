#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails every file-related system call of a conversion in turn, once per
# occurrence and with each error that call can plausibly give, and checks
# after every run that the conversion kept the promises of
# tests/harness/promises.sh, and on Linux also that a replaced file keeps
# its owner and group. The exceptions are stated where they are made: a
# rewrite in place that fails while it writes, and a write into the
# converter's own standard output that fails after it wrote (the old bytes
# kept before it).
#
# usage: fault_sweep.sh MIDIKABO
set -euo pipefail
. "$(dirname "$0")/traced_scratch.sh"
. "$(dirname "$0")/../../../tests/harness/promises.sh"
melody="$work/ring.mid"
{ printf 'MThd\0\0\0\6\0\0\0\1\0\140MTrk'; head -c 3000 /dev/zero | tr '\0' 'k'; } >"$melody"
chmod 0644 "$melody"

declare -A errors=(
  [openat]="EACCES ENOSPC EMFILE EIO"
  [openat2]="ENOSYS ELOOP EACCES"
  [read]="EIO"
  [write]="ENOSPC EFBIG EIO"
  [pwrite64]="ENOSPC EIO"
  [newfstatat]="EIO ENOENT"
  [readlink]="ENOENT ENAMETOOLONG EINVAL"
  [readlinkat]="ENOENT ENAMETOOLONG EINVAL"
  [statfs]="EIO ENOSYS EPERM"
  [fstatfs]="EIO ENOSYS EPERM"
  [linkat]="EEXIST ENOSPC EACCES EIO"
  [renameat]="EPERM EBUSY EIO EEXIST"
  [renameat2]="EINVAL EPERM EIO"
  [unlinkat]="EIO"
  [fchmod]="EPERM EIO"
  [fchown]="EPERM EDQUOT"
  [fdatasync]="EIO ENOSPC"
  [fsync]="EIO"
  [fgetxattr]="EIO ENODATA"
  [fsetxattr]="ENOSPC EIO"
  [fremovexattr]="EIO"
  [flistxattr]="EIO EOPNOTSUPP"
  [fallocate]="ENOSPC EOPNOTSUPP"
  [ftruncate]="EIO"
  [flock]="ENOLCK"
  [prlimit64]="EPERM"
  [close]="EIO"
)
calls=$(IFS=,; echo "${!errors[*]}")

# Each scenario lays out $work/case afresh: the source, and the destination
# as it is before the conversion. It sets `destination`, and `runner` when
# the converter runs as another user; `archive` where the destination is
# the converter's standard output appended to that file.
scenario_new() { destination="$work/case/ring.pdb"; }
scenario_replace() {
  destination="$work/case/ring.pdb"
  printf 'an old database' >"$destination"
  chmod 0640 "$destination"
}
scenario_replace_owner_and_acl() {  # root only: fchown and fsetxattr are called
  scenario_replace
  chown 1234:5678 "$destination"
  setfacl -m u:4321:rw "$destination"
}
scenario_dangling_link() {
  mkdir "$work/case/real"
  ln -s real/ring.pdb "$work/case/ring.pdb"
  destination="$work/case/ring.pdb"
}
# "midikabo_silent ring.mid /dev/stdout X >> archive": the database goes
# after the archive's bytes, into that very file; the silent name, so that
# no line joins it.
scenario_through_stdout() {
  destination=/dev/stdout
  archive="$work/case/archive"
  printf 'an old archive that must keep every byte' >"$archive"
  program="$work/midikabo_silent"
}
scenario_in_place() {  # root only: as nobody, a writable file in a folder it cannot change
  mkdir "$work/case/shut"
  destination="$work/case/shut/ring.pdb"
  printf 'an old database that is long enough to be cut at the end: %0200d' 0 >"$destination"
  chmod 0666 "$destination"
  runner=(setpriv --reuid=65534 --regid=65534 --clear-groups)
}

prepare() {
  rm -rf "$work/case"
  mkdir "$work/case"
  chmod 0755 "$work/case"
  runner=()
  archive=
  program=$converter
  "scenario_$1"
  kept=${archive:-$destination}  # the file whose bytes are judged
  old="$work/old"
  rm -f "$old"
  old_owner=
  if [ -e "$kept" ]; then
    cp "$kept" "$old"
    old_owner=$(stat -L -c %u:%g "$kept")
    old_inode=$(stat -L -c %i "$kept")
  fi
}

# written FILE: what the conversion wrote, into FILE: the destination, or
# what follows the archive's old bytes.
written() {
  if [ -n "$archive" ]; then tail -c +$(($(stat -c %s "$old") + 1)) "$archive" >"$1"; else cp "$destination" "$1"; fi
}

listing() { (cd "$work/case" && find . | sort); }

# The old destination as it was, a new one absent. Two changes are no
# fault: an I/O error while a rewrite in place writes (not foreseeable), and
# bytes written into the open archive after its old ones, as
# "cat >> archive" writes them, before a failure is reported.
old_destination_kept() {
  if [ ! -f "$old" ]; then
    [ ! -e "$destination" ]
  elif cmp -s "$kept" "$old"; then
    :
  elif [ "$scenario" = in_place ] && [ "$writing" = 1 ]; then
    :
  else
    [ -n "$archive" ] && archive_kept_its_bytes
  fi
}

# Appended to the very file that was open, after every old byte.
archive_kept_its_bytes() {
  [ "$(stat -c %i "$archive")" = "$old_inode" ] && cmp -s -n "$(stat -c %s "$old")" "$archive" "$old"
}

# After a success: the archive's old bytes, and as with a shell's "> file",
# the file's owner and group.
more_promises() {
  [ "$1" -eq 0 ] || return 0
  [ -z "$archive" ] || archive_kept_its_bytes || echo "the archive's old bytes were lost"
  [ ! -f "$old" ] || [ "$(stat -c %u:%g "$kept")" = "$old_owner" ] ||
    echo "owner $(stat -c %u:%g "$kept"), was $old_owner"
}

convert() {  # convert STRACE_ARGS...
  rm -f "$work/log/trace"
  : >"$work/out"
  if [ -n "$archive" ]; then
    "${runner[@]}" strace -qq -o "$work/log/trace" "$@" \
      "$program" "$melody" "$destination" "Fault Sweep" >>"$archive" 2>"$work/err"
  else
    "${runner[@]}" strace -qq -o "$work/log/trace" "$@" \
      "$program" "$melody" "$destination" "Fault Sweep" >"$work/out" 2>"$work/err"
  fi
}

sweep() {  # sweep SCENARIO SKIPPED_CALL [STRACE_ARGS...]: one run per fault point
  local scenario=$1 skipped=$2
  shift 2
  local fixed=("$@")
  prepare "$scenario"
  local before
  before=$(listing)
  # fcntl marks where the converter's own work begins: the calls of the
  # dynamic loader before it are not the converter's to handle.
  convert -e trace="$calls,fcntl" "${fixed[@]}" || { echo "$scenario: fails without a fault"; exit 1; }
  written "$work/reference"
  local trace="$work/reference-trace"
  cp "$work/log/trace" "$trace"
  local after
  after=$(listing)
  # The occurrences of each call, and whether the rewrite in place has
  # started writing at that point.
  local points
  points=$(awk -F'(' '/^[a-z0-9_]+\(/ {
      call = $1; n[call]++
      if (call == "fcntl") { started = 1; next }
      if (call == "pwrite64") writing = 1
      if (started) print call, n[call], writing + 0 }' "$trace")
  local call occurrence writing error status
  while read -r call occurrence writing; do
    [ "$call" != "$skipped" ] || continue
    for error in ${errors[$call]}; do
      prepare "$scenario"
      status=0
      convert -e trace="$calls" "${fixed[@]}" -e inject="$call:error=$error:when=$occurrence" || status=$?
      judge "$scenario: $call #$occurrence $error" "$status"
    done
  done <<<"$points"
}

cp "$melody" "$work/melody-copy"
cp "$converter" "$work/midikabo_silent"
sweep new -
sweep replace -
sweep dangling_link -
sweep through_stdout -
# A file system without unnamed files: the O_TMPFILE open says so.
without_unnamed_files() {
  prepare "$1"
  convert -e trace=openat
  local at
  at=$(grep '^openat(' "$work/log/trace" | grep -n O_TMPFILE | cut -d: -f1)
  sweep "$1" openat -e inject="openat:error=EOPNOTSUPP:when=$at"
}
without_unnamed_files new
without_unnamed_files replace
# As nobody: the scratch folder must be reachable for that user.
sweep_in_place() {
  if setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$converter" -a -r "$melody"; then
    sweep in_place -
  else
    echo "skipped the rewrite-in-place sweep: the user nobody cannot reach $work (is TMPDIR private?)"
  fi
}
if [ "$(id -u)" -eq 0 ] && ! command -v setfacl >/dev/null; then
  echo "skipped the owner and ACL sweep: setfacl is not installed (Debian package acl)"
  sweep_in_place
elif [ "$(id -u)" -eq 0 ]; then
  sweep replace_owner_and_acl -
  sweep_in_place
else
  echo "skipped the owner, ACL and rewrite-in-place sweeps: they need root"
fi

sweep_result "fault sweep"
