#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Two builds of one commit give the same bytes: the sources are copied to a
# folder of another name and built again, later and in another time zone,
# and every program, the zip and the installer are compared with this
# build's.
# A signed build is compared with a second build signed with the same
# certificate and key (the signing time is SOURCE_DATE_EPOCH): like with like.
#   reproducible_test.sh SOURCE_DIR BUILD_DIR SOURCE_DATE_EPOCH ZIP_NAME JOBS [CERTIFICATE KEY]
set -euo pipefail
source=$1
build=$2
export SOURCE_DATE_EPOCH=$3
name=$4
. "$source/tests/harness/source_copy.sh"
jobs=$5  # the share that CTest gave the test (its PROCESSORS)
certificate=${6:-}
key=${7:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
copy_source "$source" "$work/another-source"
outputs=("$name.zip")
targets=(windows_zip)
if [ -e "$build/$name-setup.exe" ]; then
  outputs+=("$name-setup.exe")
  targets+=(windows_setup)
fi
# The signing settings are this test's arguments alone, not the environment's.
TZ=Pacific/Kiritimati env -u KABO_SIGN_CERT -u KABO_SIGN_KEY cmake -S "$work/another-source" -B "$work/another-build" \
  -DCMAKE_TOOLCHAIN_FILE=cmake/windows-x86_64.cmake -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DKABO_SIGN_CERT="$certificate" -DKABO_SIGN_KEY="$key" >"$work/build.log" 2>&1 &&
  TZ=Pacific/Kiritimati cmake --build "$work/another-build" -j "$jobs" --target "${targets[@]}" >>"$work/build.log" 2>&1 ||
  { tail -n 30 "$work/build.log"; echo "FAIL: the second build failed"; exit 1; }
status=0
for file in "${outputs[@]}" $(cd "$build/windows/$name" && ls); do
  here=$build/$file
  [ -e "$here" ] || here=$build/windows/$name/$file
  there=$work/another-build/${here#"$build"/}
  if cmp -s "$here" "$there"; then
    echo "same  $(sha256sum "$here" | cut -c1-16)  $file"
  else
    echo "FAIL  $file differs: $(cmp "$here" "$there" 2>&1 | head -n1)"
    status=1
  fi
done
exit "$status"
