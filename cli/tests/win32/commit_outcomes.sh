#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows converter's answer to each documented failure of its commit,
# one row a case, each with the status, the line and the destination it must
# leave (the new database, or the old file byte for byte), and never a file
# beside it: ReplaceFileW's 1176 and 1177 in the states the platform
# documents, names that differ only in case, a type that cannot be read,
# and rewrites in place that fail before and after their first byte (every
# seek failing among them: the room is given back without one).
#
# usage: commit_outcomes.sh WITH_FAULTS_EXE KABO_FAULTS_DLL BMPKABO_EXE
set -euo pipefail
. "$(dirname "$0")/fault_scratch.sh"

prepare new
convert
cp "$work/case/ring.pdb" "$work/new.pdb"

cant_write="Err: can't write PDB file"
cant_open="Err: can't open BMP or PDB file"
# scenario | faults (CALL:N:ERROR[:FILE],...) | status | line | destination
rows="
replace | ReplaceFileW:1:1176 | 0 | | new
replace | ReplaceFileW:1:1176,ReplaceFileW:2:1176,ReplaceFileW:3:1176,ReplaceFileW:4:1176 | 1 | $cant_write | old
replace | ReplaceFileW:1:1177 | 0 | | new
replace | ReplaceFileW:1:1177,MoveFileExW:1:5 | 1 | $cant_write | old
case_twin | | 0 | | new
case_twin | FindFirstFileExW:1:5 | 0 | | new
replace | GetFileType:1:6:ring.pdb | 1 | $cant_open | old
replace | GetFileType:1:6:ring.mid | 1 | $cant_open | old
replace | GetFileInformationByHandle:1:6:ring.mid | 1 | $cant_open | old
replace | GetFileInformationByHandle:1:6:ring.pdb | 1 | $cant_open | old
held_growing | | 0 | | new
held_growing | WriteFile:1:112:ring.pdb | 1 | $cant_write | old
held_growing | SetFilePointerEx:1:87:ring.pdb | 1 | $cant_write | old
held_growing | SetFilePointerEx:1:87:ring.pdb,SetFilePointerEx:2:87:ring.pdb,SetFilePointerEx:3:87:ring.pdb | 1 | $cant_write | old
held_growing | SetFileInformationByHandle:1:112:ring.pdb | 1 | $cant_write | old
held_growing | SetFileInformationByHandle:2:112:ring.pdb | 1 | $cant_write | new
held_shrinking | WriteFile:1:1117:ring.pdb | 1 | $cant_write | old
held_shrinking | FlushFileBuffers:1:1117:ring.pdb | 1 | $cant_write | new
"
trim() { sed 's/^ *//; s/ *$//' <<<"$1"; }
failures=0
while IFS='|' read -r scenario faults status line destination; do
  scenario=$(trim "$scenario")
  [ -n "$scenario" ] || continue
  faults=$(trim "$faults") status=$(trim "$status") line=$(trim "$line") destination=$(trim "$destination")
  prepare "$scenario"
  got=0
  convert KABO_FAULT="$faults" || got=$?
  problem=""
  [ "$got" = "$status" ] || problem="status $got, not $status"
  [ "$(tr -d '\r' <"$work/out")" = "$line" ] || problem="$problem; said '$(tr -d '\r' <"$work/out")'"
  if [ "$destination" = new ]; then
    [ "$(undated "$work/case/ring.pdb" | md5sum)" = "$(undated "$work/new.pdb" | md5sum)" ] ||
      problem="$problem; not the new database"
  else
    cmp -s "$work/case/ring.pdb" "$work/old/ring.pdb" || problem="$problem; the old file changed"
  fi
  # Beside it only what was there, byte for byte.
  [ "$(cd "$work/old" && find . | sort)" = "$(listing)" ] || problem="$problem; folder holds $(listing | tr '\n' ' ')"
  for other in "$work/old"/*; do
    [ "$(basename "$other")" = ring.pdb ] || cmp -s "$other" "$work/case/$(basename "$other")" ||
      problem="$problem; $(basename "$other") changed"
  done
  if [ -n "$problem" ]; then
    echo "FAIL $scenario with ${faults:-no fault}: ${problem#; }"
    failures=$((failures + 1))
  fi
done <<<"$rows"
[ "$failures" = 0 ] && echo "PASS: every documented failure of the commit gives its outcome"
