#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Destinations through /proc, judged against what a shell's "> path" does:
# only a name of one of the converter's own descriptors (/dev/stdout,
# /dev/fd/3) is written through that descriptor where it stands, on a
# kernel with openat2 and without (ENOSYS, or EPERM as a sandbox answers),
# and in a PID namespace that sees its parent's /proc; any other magic link
# (/proc/self/cwd, /proc/PID/root, another process's descriptor) leads to
# an ordinary file, which ends as the whole database and nothing of the old;
# where a sandbox refuses statfs, so that none of that can be told, the
# destination is refused and nothing of the old is lost.
#
# usage: proc_paths.sh MIDIKABO
set -euo pipefail
. "$(dirname "$0")/traced_scratch.sh"
melody="$work/ring.mid"
{ printf 'MThd\0\0\0\6\0\0\0\1\0\140MTrk'; head -c 300 /dev/zero | tr '\0' 'k'; } >"$melody"
old=$(printf 'an old archive, %0500d' 0)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The database, less its three dates, which differ from run to run.
undated() { { head -c 36; tail -c +49; } 2>/dev/null; }
"$converter" "$melody" "$work/reference.pdb" Logo
reference=$(undated <"$work/reference.pdb" | od -An -tx1 | tr -d ' \n')
database_size=$(stat -c %s "$work/reference.pdb")

# is_database FILE [SKIP]: FILE holds the database after SKIP bytes, and no more.
is_database() {
  local skip=${2:-0}
  [ "$(stat -c %s "$1")" -eq $((skip + database_size)) ] &&
    [ "$(tail -c +$((skip + 1)) "$1" | undated | od -An -tx1 | tr -d ' \n')" = "$reference" ]
}

modes=(plain enosys eperm)
command -v unshare >/dev/null && [ "$(id -u)" -eq 0 ] && unshare -pf true 2>/dev/null && modes+=(pid_namespace)
# run MODE ARGS...: the converter as the mode has it.
run() {
  local mode=$1
  shift
  case $mode in
    plain) "$converter" "$@" ;;
    enosys | eperm)
      strace -qq -f -o /dev/null -e trace=openat2 -e inject=openat2:error="${mode^^}" "$converter" "$@" ;;
    # A PID namespace whose /proc is still the parent's: getpid() is 1 there.
    pid_namespace) unshare -pf -- "$converter" "$@" ;;
  esac
}

holder=
trap '{ [ -z "$holder" ] || kill "$holder" 2>/dev/null || true; }; chmod -R u+rwx "$work"; rm -rf "$work"' EXIT
cd "$work"
for mode in "${modes[@]}"; do
  printf '%s' "$old" >archive
  run "$mode" "$melody" /dev/stdout Logo >>archive || fail "$mode: >> archive: status $?"
  { head -c 500 archive | cmp -s - <(printf '%s' "$old" | head -c 500) && is_database archive ${#old}; } ||
    fail "$mode: >> archive does not hold the old bytes and then the database"

  { printf 'HEADER'; run "$mode" "$melody" /dev/stdout Logo; printf 'FOOTER'; } >block ||
    fail "$mode: a header block: status $?"
  head -c $((6 + database_size)) block >block_head
  head -c 6 block | cmp -s - <(printf HEADER) && tail -c +$((7 + database_size)) block | cmp -s - <(printf FOOTER) &&
    is_database block_head 6 || fail "$mode: the header block does not hold HEADER, the database, FOOTER"

  printf '%s' "$old" >archive3
  run "$mode" "$melody" /dev/fd/3 Logo 3>>archive3 || fail "$mode: 3>> archive: status $?"
  is_database archive3 ${#old} || fail "$mode: 3>> archive does not hold the old bytes and then the database"

  # Magic links to ordinary files: cut and replaced as by any other name.
  printf '%s' "$old" >through_cwd
  run "$mode" "$melody" /proc/self/cwd/through_cwd Logo || fail "$mode: /proc/self/cwd: status $?"
  is_database through_cwd || fail "$mode: /proc/self/cwd/through_cwd is not the database alone"

  printf '%s' "$old" >through_root
  run "$mode" "$melody" "/proc/$$/root$work/through_root" Logo || fail "$mode: /proc/PID/root: status $?"
  is_database through_root || fail "$mode: /proc/PID/root/... is not the database alone"

  printf '%s' "$old" >held_by_another
  # Another process holding the file open: a reader waiting on a FIFO.
  rm -f hold && mkfifo hold
  cat hold 7<>held_by_another &
  holder=$!
  # The child opens descriptor 7 before cat starts: wait until it has.
  until [ "/proc/$holder/fd/7" -ef held_by_another ]; do
    kill -0 "$holder" 2>/dev/null || { fail "$mode: the holder ended before it held the file"; break; }
  done
  run "$mode" "$melody" "/proc/$holder/fd/7" Logo || fail "$mode: another process's descriptor: status $?"
  : >hold
  wait "$holder"
  holder=
  is_database held_by_another || fail "$mode: /proc/PID/fd/N of another process is not the database alone"
  [ -z "$(find . -name '.kabo-*')" ] || fail "$mode: a temporary file was left: $(find . -name '.kabo-*')"
done

# A sandbox that refuses statfs (and fstatfs) on every call, where the
# kernel has no openat2 either: which file /dev/stdout is cannot be told,
# so it is refused ("can't open"), and the archive keeps every byte; the
# silent name, so that no line joins the archive.
cp "$converter" "$work/midikabo_silent"
for error in ENOSYS EPERM; do
  printf '%s' "$old" >archive
  status=0
  strace -qq -f -o /dev/null -e trace=openat2,statfs,fstatfs -e inject=openat2:error=ENOSYS \
    -e inject=statfs,fstatfs:error="$error" "$work/midikabo_silent" "$melody" /dev/stdout Logo >>archive || status=$?
  [ "$status" -eq 1 ] || fail "statfs refused ($error): >> archive gave status $status, not 1 (can't open)"
  cmp -s archive <(printf '%s' "$old") || fail "statfs refused ($error): the archive changed"
done

[ "$failures" -eq 0 ] || exit 1
echo "PASS: descriptor and /proc destinations as the shell would write them (${modes[*]}; statfs refused)"
