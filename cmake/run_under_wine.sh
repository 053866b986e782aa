#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a program of the Windows build on this machine, under Wine: the
# build's own resource writer and every test that CTest starts.
#   run_under_wine.sh PROGRAM.exe [ARGUMENT...]
# Wine turns Windows names into Linux ones in the character set of the
# locale; without one (no LANG, as in many build jobs) a name outside ASCII
# cannot be made, so the program runs in a UTF-8 locale of its own, whatever
# the caller's. Wine never sees TMPDIR (Wine 10 aborts where it is set).
#
# On a loaded machine Wine now and then ends at once with a failure before
# the program has run, saying nothing. A failure with nothing written on
# the standard output (where every test writes its first line) is started
# again, twice at most, and said on the standard error; the status is the
# last run's. What the program writes passes through as it comes.
set -u
output=$(mktemp) || exit 1
trap 'rm -f "$output"' EXIT
unset TMPDIR
export LC_ALL=C.UTF-8
for attempt in 1 2 3; do
  : >"$output"
  wine "$@" | tee "$output"
  status=${PIPESTATUS[0]}
  if [ "$status" -eq 0 ] || [ -s "$output" ]; then exit "$status"; fi
  echo "run_under_wine.sh: Wine ended with status $status before ${1##*/} wrote a line (run $attempt of 3)" >&2
done
exit "$status"
