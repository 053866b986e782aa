#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Two builds of one commit give the same bytes: the sources are copied to a
# folder of another name and built again, later and in another time zone,
# and the module, every file of the site, the single-file page and the zip
# are compared with this build's.
#   reproducible_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source=$1
build=$2
command -v emcmake >/dev/null || { echo "skipped: emcmake is not installed (Debian package emscripten)"; exit 77; }
. "$source/tests/harness/source_copy.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
copy_source "$source" "$work/another-source"
epoch=$(sed -n 's/^source_date_epoch=//p' "$build/web/source-date-epoch.txt" 2>/dev/null || true)
export SOURCE_DATE_EPOCH=${epoch:-$(git -C "$source" log -1 --format=%ct 2>/dev/null || date +%s)}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
TZ=Pacific/Kiritimati emcmake cmake -S "$work/another-source" -B "$work/another-build" \
  -DCMAKE_BUILD_TYPE=MinSizeRel -DBUILD_TESTING=OFF >"$work/build.log" 2>&1 &&
  TZ=Pacific/Kiritimati cmake --build "$work/another-build" >>"$work/build.log" 2>&1 ||
  { tail -n 30 "$work/build.log"; echo "FAIL: the second build failed"; exit 1; }
status=0
name=$(cd "$build" && ls -d kabo-*-web | head -n1)
for file in web/kabo.wasm "$name.zip" $(cd "$build" && find "$name" -type f | sort); do
  if cmp -s "$build/$file" "$work/another-build/$file"; then
    echo "same  $(sha256sum "$build/$file" | cut -c1-16)  $file"
  else
    echo "FAIL  $file differs: $(cmp "$build/$file" "$work/another-build/$file" 2>&1 | head -n1)"
    status=1
  fi
done
exit "$status"
