#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# cmake/run_under_wine.sh, with a stand-in for wine: a run that fails
# before writing a line is started again (twice at most, said each time),
# one that wrote is not, the status is the last run's, what the program
# writes passes through whole, and the program sees a UTF-8 locale and no
# TMPDIR.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
# wine as a test program under it: KABO_STUB_RUNS is one word a run, the
# first line it writes or "-" for none, then its status.
cat >"$work/bin/wine" <<'EOF'
#!/bin/bash
count=$(($(cat "$KABO_STUB_COUNT" 2>/dev/null || echo 0) + 1))
echo "$count" >"$KABO_STUB_COUNT"
read -r -a runs <<<"$KABO_STUB_RUNS"
run=${runs[$((count - 1))]:-ok,0}
line=${run%,*}
[ "$line" = - ] || echo "$line $* LC_ALL=$LC_ALL TMPDIR=${TMPDIR-unset}"
exit "${run##*,}"
EOF
chmod 755 "$work/bin/wine"

failures=0
# runs; the status, the runs made, whether a retry was said, the output.
while IFS='|' read -r runs status count told output; do
  rm -f "$work/count"
  got_status=0
  PATH="$work/bin:$PATH" KABO_STUB_RUNS=$runs KABO_STUB_COUNT=$work/count TMPDIR=$work LC_ALL=C \
    bash "$repo/cmake/run_under_wine.sh" test.exe --gtest_filter=A >"$work/out" 2>"$work/err" || got_status=$?
  got_count=$(cat "$work/count")
  got_told=$(grep -c 'before test.exe wrote a line' "$work/err" || true)
  got_output=$(cat "$work/out")
  if [ "$got_status|$got_count|$got_told|$got_output" != "$status|$count|$told|$output" ]; then
    echo "FAIL: runs $runs: got status $got_status, $got_count runs, $got_told said, output '$got_output'"
    echo "  expected status $status, $count runs, $told said, output '$output'"
    failures=$((failures + 1))
  fi
done <<'EOF'
ok,0|0|1|0|ok test.exe --gtest_filter=A LC_ALL=C.UTF-8 TMPDIR=unset
failed,1|1|1|0|failed test.exe --gtest_filter=A LC_ALL=C.UTF-8 TMPDIR=unset
-,0|0|1|0|
-,1 ok,0|0|2|1|ok test.exe --gtest_filter=A LC_ALL=C.UTF-8 TMPDIR=unset
-,1 -,127 failed,3|3|3|2|failed test.exe --gtest_filter=A LC_ALL=C.UTF-8 TMPDIR=unset
-,1 -,1 -,5 ok,0|5|3|3|
EOF
[ "$failures" -eq 0 ] && echo "every case as expected"
exit "$((failures > 0))"
