#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that each program is built hardened, as Debian builds its own:
# position independent (a static console program too), full RELRO (read-only
# relocations, all bound at start), stack protection and checked libc calls
# in the conversion core. hardening-check cannot see the last two in a
# statically linked program, which resolves them inside itself; the calls
# from the core's own functions show them in both kinds of program.
#
# usage: hardening_test.sh PROGRAM...
set -euo pipefail
for tool in readelf objdump; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed (Debian package binutils)"; exit 77; }
done

failed=0
for program in "$@"; do
  faults=()
  headers=$(readelf -hlW "$program")
  dynamic=$(readelf -dW "$program")
  grep -q 'Type: *DYN' <<<"$headers" && { grep -q '^ *PHDR' <<<"$headers" || grep -q 'FLAGS_1.*PIE' <<<"$dynamic"; } ||
    faults+=("not position independent")
  grep -q GNU_RELRO <<<"$headers" || faults+=("no RELRO segment")
  grep -Eq 'BIND_NOW|FLAGS_1.* NOW' <<<"$dynamic" || faults+=("relocations not bound at start (-z now)")
  # Calls made by the conversion core's functions, callee names only.
  calls=$(objdump -d -C --no-show-raw-insn "$program" | awk '
    /^[0-9a-f]+ <.*>:$/ { core = ($0 ~ /^[0-9a-f]+ <kabo::/) }
    core && /call/ { print $NF }')
  grep -q '__stack_chk_fail' <<<"$calls" || faults+=("no stack protector in the core")
  grep -Eq '<_*[a-z]+_chk[@>]' <<<"$calls" || faults+=("no checked libc calls in the core (_FORTIFY_SOURCE)")
  if [ ${#faults[@]} -eq 0 ]; then
    echo "hardened: $program"
  else
    printf 'NOT HARDENED: %s: %s\n' "$program" "$(IFS=';'; echo "${faults[*]}")"
    failed=1
  fi
done
exit "$failed"
