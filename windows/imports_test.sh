#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every program of the zip is static: it loads no DLL but those every
# 64-bit Windows ships (no C++ runtime, no threads library beside it).
#   imports_test.sh FOLDER
set -euo pipefail
folder=$1
objdump=$(command -v x86_64-w64-mingw32-objdump || true)
[ -n "$objdump" ] || { echo "skipped: x86_64-w64-mingw32-objdump is missing (Debian package binutils-mingw-w64-x86-64)"; exit 77; }
shipped=" kernel32.dll user32.dll gdi32.dll comdlg32.dll shell32.dll msvcrt.dll "
for program in "$folder"/*.exe; do
  imports=$("$objdump" -p "$program" | sed -n 's/^\tDLL Name: //p' | tr 'A-Z' 'a-z' | sort | tr '\n' ' ')
  [ -n "$imports" ] || { echo "FAIL: $(basename "$program") imports nothing that objdump shows"; exit 1; }
  for dll in $imports; do
    case "$shipped" in
    *" $dll "*) ;;
    *) echo "FAIL: $(basename "$program") needs $dll"; exit 1 ;;
    esac
  done
  echo "$(basename "$program"): $imports"
done
