#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# On FAT and exFAT through FUSE (fusefat, exfat-fuse), as phone storage is
# often mounted: file systems without modes (chmod answers ENOSYS) that do
# not tell cases apart; Debian 13's fusefat (0.3) refuses renames over a
# file, and exfat-fuse ends, taking the medium with it, where a file is
# renamed onto while it is open under another spelling. On each, replacing
# a database succeeds as "cp" would; a new one is made; converting onto
# logo.pdb where LOGO.PDB is keeps the name LOGO.PDB, as the shell's
# "> logo.pdb" keeps it, and the medium stays mounted. exFAT needs a loop
# device (root); a medium that cannot be had is skipped, saying why, and
# the test skips where neither can.
#
# usage: fat_folder.sh MIDIKABO
set -euo pipefail
converter=$1
# mkfs.vfat is a system tool: in /usr/sbin, which an ordinary user's PATH
# does not name.
PATH=$PATH:/usr/sbin:/sbin
work=$(mktemp -d)
mounts=() loop=
finish() {
  local point
  for point in "${mounts[@]}"; do fusermount -u "$point" 2>/dev/null || umount "$point" 2>/dev/null || true; done
  [ -z "$loop" ] || losetup -d "$loop" 2>/dev/null || true
  # Never a removal through a mount that is still there.
  for point in "${mounts[@]}"; do grep -qF " $point " /proc/mounts && return; done
  rm -rf "$work"
}
trap finish EXIT
mounted() { grep -qF " $1 " /proc/mounts; }
# The media this machine gives: each a folder in $work, or a line of why not.
media=()
if ! command -v fusefat >/dev/null; then
  echo "skipped FAT: fusefat is not installed (Debian package fusefat)"
elif ! command -v mkfs.vfat >/dev/null; then
  echo "skipped FAT: mkfs.vfat is not installed (Debian package dosfstools)"
else
  mkfs.vfat -C "$work/fat.img" 2048 >/dev/null
  mkdir "$work/fat"
  mounts+=("$work/fat")
  if fusefat -o rw+ "$work/fat.img" "$work/fat" >"$work/fat.log" 2>&1 && mounted "$work/fat"; then
    media+=(fat)
  else
    echo "skipped FAT: this machine refuses the FUSE mount: $(tail -n 1 "$work/fat.log")"
  fi
fi
if ! command -v mount.exfat-fuse >/dev/null; then
  echo "skipped exFAT: mount.exfat-fuse is not installed (Debian package exfat-fuse)"
elif ! command -v mkfs.exfat >/dev/null; then
  echo "skipped exFAT: mkfs.exfat is not installed (Debian package exfatprogs)"
elif [ "$(id -u)" -ne 0 ]; then
  echo "skipped exFAT: exfat-fuse mounts a block device, a loop device, which needs root"
else
  truncate -s 8M "$work/exfat.img"
  mkfs.exfat "$work/exfat.img" >/dev/null
  mkdir "$work/exfat"
  if ! loop=$(losetup -f --show "$work/exfat.img" 2>"$work/exfat.log"); then
    loop=
    echo "skipped exFAT: this machine gives no loop device: $(tail -n 1 "$work/exfat.log")"
  else
    mounts+=("$work/exfat")
    if mount.exfat-fuse "$loop" "$work/exfat" >"$work/exfat.log" 2>&1 && mounted "$work/exfat"; then
      media+=(exfat)
    else
      echo "skipped exFAT: this machine refuses the FUSE mount: $(tail -n 1 "$work/exfat.log")"
    fi
  fi
fi
[ ${#media[@]} -gt 0 ] || { echo "skipped: no FUSE medium could be had here (the lines above say why)"; exit 77; }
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

for medium in "${media[@]}"; do
  fat=$work/$medium
  chmod 0600 "$fat" 2>/dev/null && echo "note: this $medium mount takes chmod"

  convert "$fat/new.pdb" || fail "$medium: a new database: status $?"
  is_database "$fat/new.pdb" || fail "$medium: the new database is not the whole database"

  printf 'an old database' >"$fat/old.pdb"
  convert "$fat/old.pdb" || fail "$medium: replacing a database where chmod is not implemented: status $?, $(cat "$work/out")"
  is_database "$fat/old.pdb" || fail "$medium: the replaced database is not the whole database"

  printf 'an old database' >"$fat/LOGO.PDB"
  convert "$fat/logo.pdb" || fail "$medium: logo.pdb where LOGO.PDB is: status $?, $(cat "$work/out")"
  mounted "$fat" && ls -A "$fat" >/dev/null 2>&1 ||
    { fail "$medium: the file system ended with the conversion onto logo.pdb"; continue; }
  is_database "$fat/LOGO.PDB" || fail "$medium: LOGO.PDB does not hold the whole database"
  names=$(cd "$fat" && ls -A)
  [ "$names" = "$(printf 'LOGO.PDB\nnew.pdb\nold.pdb')" ] || fail "$medium: the folder holds: $(echo $names)"

  # Names in other scripts, where the medium folds their case (exFAT's
  # up-case table does; fusefat takes no such name at all).
  folded=()
  for pair in 'É.PDB é.pdb' 'Ä.PDB ä.pdb' 'Σ.PDB σ.pdb' 'Ω.PDB ω.pdb' 'Ж.PDB ж.pdb'; do
    stored=${pair% *} given=${pair#* }
    mkdir "$fat/case" 2>/dev/null || { fail "$medium: no folder for the names in other scripts"; break; }
    if { printf "an old database" >"$fat/case/$stored"; } 2>/dev/null && [ -e "$fat/case/$given" ]; then
      folded+=("$given")
      convert "$fat/case/$given" || fail "$medium: $given where $stored is: status $?, $(cat "$work/out")"
      names=$(cd "$fat/case" && ls -A)
      [ "$names" = "$stored" ] && is_database "$fat/case/$stored" ||
        fail "$medium: $given where $stored is: the folder holds $(echo $names)"
    fi
    rm -rf "$fat/case"
  done
  echo "$medium: names in other scripts whose case the medium folds: ${folded[*]:-none}"
done

[ "$failures" -eq 0 ] || exit 1
echo "PASS: on ${media[*]} through FUSE, replaced without modes, made anew, and LOGO.PDB kept under its stored name"
