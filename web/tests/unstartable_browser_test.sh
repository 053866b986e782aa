#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Where the browser cannot start, the page's test fails and says why, and
# leaves nothing in the temporary folder (no folder of its own, no profile
# of the driver's): a Chromium that ends at once, first on the PATH.
#   unstartable_browser_test.sh NODE PAGE_TEST SITE SINGLE_FILE BMPKABO EXAMPLES
set -euo pipefail
node=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/tmp"
printf '#!/bin/sh\necho "this Chromium cannot start" >&2\nexit 1\n' >"$work/bin/chromium"
chmod 755 "$work/bin/chromium"
status=0
output=$(PATH="$work/bin:$PATH" TMPDIR="$work/tmp" "$node" "$1" chromium "${@:2}" 2>&1) || status=$?
[ "$status" -ne 77 ] || { echo "$output"; exit 77; }
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
[ "$status" -ne 0 ] || fail "the test passed with a browser that cannot start"
grep -q '^FAIL: .' <<<"$output" || fail "it did not say why: $output"
left=$(cd "$work/tmp" && ls -A)
[ -z "$left" ] || fail "it left in the temporary folder: $(echo $left)"
[ "$failures" -eq 0 ] || exit 1
echo "PASS: a browser that cannot start: status $status, '$(grep -m1 '^FAIL: ' <<<"$output" | cut -c1-80)', nothing left"
