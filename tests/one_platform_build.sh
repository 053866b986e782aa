#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The rule "a platform is a build list, never an #if" kept: a copy of the
# source tree with the other platform's folders deleted still configures and
# builds the core, the console converter, the dialog program and their
# tests.
#   one_platform_build.sh SOURCE_DIR linux|windows [JOBS]
# JOBS, the compilers the build runs at once (1 unless given), is the
# share that CTest gave the test (its PROCESSORS), counted in CTest's -j.
set -euo pipefail
. "$(dirname "$0")/harness/source_copy.sh"
source_dir=$(cd "$1" && pwd)
platform=$2
jobs=${3:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
copy_source "$source_dir" "$work"
windows_folders=(platform/win32 core/src/win32 core/tests/win32 cli/win32 cli/tests/win32 gui/framework/win32 gui/win32
  tests/support/win32
  gui/tests/win32 windows
  cmake/windows-x86_64.cmake cmake/run_under_wine.sh)
linux_folders=(core/src/posix core/tests/posix cli/posix cli/tests/posix gui/framework/qt debian)
case $platform in
  linux)
    rm -rf "${windows_folders[@]/#/$work/}"
    configure=(-DCMAKE_BUILD_TYPE=Debug)
    ;;
  windows)
    command -v x86_64-w64-mingw32-g++-posix >/dev/null ||
      { echo "skipped: mingw-w64 is not installed (Debian package g++-mingw-w64-x86-64-posix)"; exit 77; }
    cp "$source_dir/cmake/windows-x86_64.cmake" "$work/toolchain.cmake"
    cp "$source_dir/cmake/run_under_wine.sh" "$work/"
    rm -rf "${linux_folders[@]/#/$work/}"
    configure=(-DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" -DCMAKE_BUILD_TYPE=Release)
    ;;
  *) echo "usage: one_platform_build.sh SOURCE_DIR linux|windows"; exit 2 ;;
esac
cmake -S "$work" -B "$work/build" "${configure[@]}" >"$work/configure.log" 2>&1 ||
  { echo "FAIL: the $platform tree alone does not configure:"; tail -20 "$work/configure.log"; exit 1; }
targets=(bmpkabo core_tests kabo-en)
[ "$platform" = linux ] && targets+=(cli_tests)
cmake --build "$work/build" -j "$jobs" --target "${targets[@]}" >"$work/build.log" 2>&1 ||
  { echo "FAIL: the $platform tree alone does not build:"; grep -m 20 -E 'error|Error' "$work/build.log"; exit 1; }
echo "PASS: the $platform tree alone builds ${targets[*]}"
