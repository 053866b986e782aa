#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The built program icons: every size the desktop asks for, each picture
# its size and filling its square (at most a sixteenth of it left free on
# any side), and the scalable one a picture with its view box.
#   icons_test.sh WRITE_ICONS FOLDER NAME
set -euo pipefail
tool=$1
folder=$2
name=$3
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
for size in 16 22 24 32 48 64 128 256; do
  file=$folder/${size}x${size}/$name.png
  [ -f "$file" ] || { fail "no $size-pixel icon"; continue; }
  read -r width height x y w h < <("$tool" --measure "$file")
  [ "$width $height" = "$size $size" ] || fail "the $size-pixel icon is $width x $height"
  free=$((size / 16))
  [ "$x" -le "$free" ] && [ "$y" -le "$free" ] && [ $((size - x - w)) -le "$free" ] && [ $((size - y - h)) -le "$free" ] ||
    fail "the $size-pixel icon's drawing takes only $w x $h at $x,$y of its square"
done
svg=$folder/scalable/$name.svg
[ -f "$svg" ] || fail "no scalable icon"
[ ! -f "$svg" ] || grep -q '<svg [^>]*viewBox="0 0 16 16"' "$svg" || fail "the scalable icon has no view box"
[ "$failures" -eq 0 ] || exit 1
echo "PASS: 8 sizes and the scalable icon, each filling its square"
