#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails every file-related system call of a conversion in turn, once per
# occurrence and with each error that call can plausibly give, and checks
# after every run: either the status is 0 and the destination is the whole
# new database, or the status is not 0 and an old destination is byte for
# byte as it was (a new one absent); nothing new is left in the folder; the
# source is unchanged; a replaced file keeps its owner and group; at most one line on standard output, none on standard
# error. The one exception is stated where it is made: a rewrite in place
# that fails while it writes.
#
# usage: fault_sweep.sh MIDIKABO
set -euo pipefail
. "$(dirname "$0")/traced_scratch.sh"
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
  [readlink]="ENOENT ENAMETOOLONG"
  [linkat]="EEXIST ENOSPC EACCES EIO"
  [renameat]="EPERM EBUSY EIO"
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
# the converter runs as another user.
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
  "scenario_$1"
  old="$work/old"
  rm -f "$old"
  old_owner=
  if [ -e "$destination" ]; then
    cp "$destination" "$old"
    old_owner=$(stat -L -c %u:%g "$destination")
  fi
}

listing() { (cd "$work/case" && find . | sort); }

# The new database, less its three dates, which differ from run to run.
undated() { { head -c 36 "$1"; tail -c +49 "$1"; } 2>/dev/null; }

convert() {  # convert STRACE_ARGS...
  rm -f "$work/log/trace"
  "${runner[@]}" strace -qq -o "$work/log/trace" "$@" \
    "$converter" "$melody" "$destination" "Fault Sweep" >"$work/out" 2>"$work/err"
}

injected=0
held=0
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
  cp "$destination" "$work/reference"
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
      injected=$((injected + 1))
      local fault=""
      if [ "$status" -ge 126 ]; then
        fault="died with status $status"
      elif [ "$status" -eq 0 ]; then
        [ "$(undated "$destination" | md5sum)" = "$(undated "$work/reference" | md5sum)" ] ||
          fault="status 0 without the whole database"
        [ "$(listing)" = "$after" ] || fault="$fault; folder holds $(listing | tr '\n' ' ')"
        # As with a shell's "> file": the file keeps its owner and group.
        [ ! -f "$old" ] || [ "$(stat -c %u:%g "$destination")" = "$old_owner" ] ||
          fault="$fault; owner $(stat -c %u:%g "$destination"), was $old_owner"
      else
        if [ -f "$old" ]; then
          if ! cmp -s "$destination" "$old"; then
            if [ "$scenario" = in_place ] && [ "$writing" = 1 ]; then
              : # an I/O error while rewriting in place: not foreseeable
            else
              fault="failed (status $status) and the old destination changed"
            fi
          fi
        elif [ -e "$destination" ]; then
          fault="failed (status $status) and left a destination"
        fi
        [ "$(listing)" = "$before" ] || fault="$fault; folder holds $(listing | tr '\n' ' ')"
      fi
      [ "$(wc -l <"$work/out")" -le 1 ] || fault="$fault; more than one line"
      [ ! -s "$work/err" ] || fault="$fault; standard error: $(head -c 200 "$work/err")"
      cmp -s "$melody" "$work/melody-copy" || fault="$fault; the source changed"
      if [ -n "$fault" ]; then
        echo "FAULT $scenario: $call #$occurrence $error: $fault"
      else
        held=$((held + 1))
      fi
    done
  done <<<"$points"
}

cp "$melody" "$work/melody-copy"
sweep new -
sweep replace -
sweep dangling_link -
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

echo "fault sweep: $injected faults injected, $held held"
[ "$injected" -gt 0 ] && [ "$held" -eq "$injected" ]
