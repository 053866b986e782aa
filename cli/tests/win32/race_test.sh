#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Conversions racing onto one name end as on Linux: ROUNDS rounds of RACERS
# silent converters let go at the same moment onto an existing ring.pdb;
# every one must end with status 0 (each wrote the whole database and it
# stood, if only until the next one's), the name must hold the whole
# database, and nothing may be left beside it. Says the runs that failed
# and the rounds that left a file, as figures.
#   race_test.sh RACERS_EXE BMPKABO_EXE [RACERS [ROUNDS]]
set -euo pipefail
command -v wine >/dev/null || { echo "skipped: wine is not installed (Debian package wine)"; exit 77; }
export WINEDEBUG=-all LC_ALL=C.UTF-8
racers=${3:-8}
rounds=${4:-40}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$1" "$work/racers.exe"
cp "$2" "$work/midikabo_silent.exe"
{ printf 'MThd\0\0\0\6\0\0\0\1\0\140MTrk'; head -c 3000 /dev/zero | tr '\0' 'k'; } >"$work/ring.mid"
# The database, less its three dates, which differ from run to run.
undated() { { head -c 36 "$1"; tail -c +49 "$1"; } 2>/dev/null | md5sum; }
mkdir "$work/reference"
(cd "$work" && wine midikabo_silent.exe ring.mid 'reference\ring.pdb' Race) || { echo "FAIL: no reference"; exit 1; }
reference=$(undated "$work/reference/ring.pdb")

failed=0
left=0
wrong=0
for ((round = 1; round <= rounds; ++round)); do
  rm -rf "$work/case"
  mkdir "$work/case"
  printf 'an old database' >"$work/case/ring.pdb"
  # Wine under load sometimes fails to start a process at all; the starter
  # then ends them all and says so, and the round is run again.
  for attempt in 1 2 3; do
    started=0
    statuses=$(cd "$work" && wine racers.exe "$racers" midikabo_silent.exe ring.mid 'case\ring.pdb' Race 2>"$work/err" |
      tr -d '\r') || started=$?
    [ "$started" = 125 ] && grep -q '^racers: cannot start the program' "$work/err" || break
    printf 'an old database' >"$work/case/ring.pdb"
  done
  [ "$(wc -l <<<"$statuses")" -eq "$racers" ] || { echo "FAIL: round $round: the racers did not all run: $statuses"; exit 1; }
  failed=$((failed + $(grep -cv '^0$' <<<"$statuses" || true)))
  [ "$(cd "$work/case" && ls -A)" = ring.pdb ] || { left=$((left + 1)); echo "round $round left: $(cd "$work/case" && ls -A | tr '\n' ' ')"; }
  [ "$(undated "$work/case/ring.pdb")" = "$reference" ] || { wrong=$((wrong + 1)); echo "round $round: ring.pdb is not the whole database"; }
done
echo "$racers racers, $rounds rounds: $failed of $((racers * rounds)) runs failed, $left rounds left a file beside ring.pdb, $wrong rounds ended without the whole database"
[ "$failed" -eq 0 ] && [ "$left" -eq 0 ] && [ "$wrong" -eq 0 ]
