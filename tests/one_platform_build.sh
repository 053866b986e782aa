#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The rule "a platform is a build list, never an #if" kept: a copy of the
# source tree with the other platform's folders deleted still configures and
# builds the core, the console converter, the dialog program and their
# tests.
#   one_platform_build.sh SOURCE_DIR linux|windows [JOBS]
# JOBS, the build's parallelism, is the caller's: CMAKE_BUILD_PARALLEL_LEVEL
# where it is set, else DEB_BUILD_OPTIONS' parallel=N, else JOBS (the
# processors the test reserves with CTest), else 1.
set -euo pipefail
source_dir=$(cd "$1" && pwd)
platform=$2
jobs=${3:-1}
if [ -n "${CMAKE_BUILD_PARALLEL_LEVEL:-}" ]; then
  jobs=$CMAKE_BUILD_PARALLEL_LEVEL
elif [[ " ${DEB_BUILD_OPTIONS:-} " =~ \ parallel=([0-9]+)\  ]]; then
  jobs=${BASH_REMATCH[1]}
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The source as it stands, never a build folder, which other tests may be
# writing into meanwhile: not those named build*, nor any other that holds
# a CMake cache (debhelper's obj-*, one of the user's own), nor git's own.
excluded=(--exclude=./.git --exclude='./build*')
while IFS= read -r -d '' cache; do
  excluded+=(--exclude="${cache%/CMakeCache.txt}")
done < <(cd "$source_dir" && find . -name .git -prune -o -name CMakeCache.txt -print0)
tar -C "$source_dir" "${excluded[@]}" -cf - . | tar -C "$work" -xf -
windows_folders=(platform/win32 core/src/win32 core/tests/win32 cli/win32 cli/tests/win32 gui/framework/win32 gui/win32
  gui/tests/win32 windows
  cmake/windows-x86_64.cmake)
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
