#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# On a FAT file system through FUSE (fusefat), as phone storage is often
# mounted: a file system without modes (chmod answers ENOSYS) that does not
# tell cases apart, and on Debian 13 (fusefat 0.3) refuses renames over a
# file. Replacing a database succeeds as "cp" would; a new one
# is made; converting onto logo.pdb where LOGO.PDB is keeps the name
# LOGO.PDB, as the shell's "> logo.pdb" keeps it. Skips, saying why, where
# the tools are missing or the machine refuses the mount.
#
# usage: fat_folder.sh MIDIKABO
set -euo pipefail
converter=$1
# mkfs.vfat is a system tool: in /usr/sbin, which an ordinary user's PATH
# does not name.
PATH=$PATH:/usr/sbin:/sbin
for tool in fusefat:fusefat mkfs.vfat:dosfstools; do
  command -v "${tool%%:*}" >/dev/null || { echo "skipped: ${tool%%:*} is not installed (Debian package ${tool#*:})"; exit 77; }
done
work=$(mktemp -d)
mounted=
finish() {
  [ -z "$mounted" ] || fusermount -u "$work/fat" 2>/dev/null || umount "$work/fat" 2>/dev/null || true
  # Never a removal through a mount that is still there.
  if ! grep -qF " $work/fat " /proc/mounts; then rm -rf "$work"; fi
}
trap finish EXIT
mkfs.vfat -C "$work/fat.img" 2048 >/dev/null
mkdir "$work/fat"
if ! fusefat -o rw+ "$work/fat.img" "$work/fat" >"$work/mount.log" 2>&1 || ! grep -qF " $work/fat " /proc/mounts; then
  echo "skipped: this machine refuses the FUSE mount: $(tail -n 1 "$work/mount.log")"
  exit 77
fi
mounted=1
fat=$work/fat
{ printf 'MThd\0\0\0\6\0\0\0\1\0\140MTrk'; head -c 300 /dev/zero | tr '\0' 'k'; } >"$work/ring.mid"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# is_database FILE: the melody's database, whatever its dates.
is_database() {
  [ "$(stat -c %s "$1")" -eq $((86 + $(stat -c %s "$work/ring.mid"))) ] && [ "$(head -c 4 "$1")" = Ring ] &&
    cmp -s <(tail -c +87 "$1") "$work/ring.mid"
}
convert() {  # convert DESTINATION: the converter's status
  local status=0
  "$converter" "$work/ring.mid" "$1" Ring >"$work/out" || status=$?
  return "$status"
}

chmod 0600 "$fat" 2>/dev/null && echo "note: this FAT mount takes chmod"

convert "$fat/new.pdb" || fail "a new database: status $?"
is_database "$fat/new.pdb" || fail "the new database is not the whole database"

printf 'an old database' >"$fat/old.pdb"
convert "$fat/old.pdb" || fail "replacing a database where chmod is not implemented: status $?, $(cat "$work/out")"
is_database "$fat/old.pdb" || fail "the replaced database is not the whole database"

printf 'an old database' >"$fat/LOGO.PDB"
convert "$fat/logo.pdb" || fail "logo.pdb where LOGO.PDB is: status $?, $(cat "$work/out")"
is_database "$fat/LOGO.PDB" || fail "LOGO.PDB does not hold the whole database"
names=$(cd "$fat" && ls)
[ "$names" = "$(printf 'LOGO.PDB\nnew.pdb\nold.pdb')" ] || fail "the folder holds: $(echo $names)"

[ "$failures" -eq 0 ] || exit 1
echo "PASS: on FAT through FUSE, replaced without modes, made anew, and LOGO.PDB kept under its stored name"
