#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows zip holds the dialog program, the four console programs (one
# file under four names), README.txt and LICENSE.txt with Windows line ends,
# and nothing else.
set -euo pipefail
zip=$1
name=$2
command -v unzip >/dev/null || { echo "skipped: unzip is not installed (Debian package unzip)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work"
listed=$(cd "$work/$name" && ls | tr '\n' ' ')
[ "$listed" = "LICENSE.txt README.txt bmpkabo.exe bmpkabo_silent.exe kabo-en.exe midikabo.exe midikabo_silent.exe " ] ||
  { echo "FAIL: the zip holds $listed"; exit 1; }
for copy in midikabo bmpkabo_silent midikabo_silent; do
  cmp -s "$work/$name/bmpkabo.exe" "$work/$name/$copy.exe" || { echo "FAIL: $copy.exe is not bmpkabo.exe"; exit 1; }
done
for text in README.txt LICENSE.txt; do
  lines=$(wc -l <"$work/$name/$text")
  crlf=$(grep -c $'\r$' "$work/$name/$text" || true)
  [ "$lines" -gt 0 ] && [ "$lines" = "$crlf" ] || { echo "FAIL: $text has $crlf of $lines lines ended CRLF"; exit 1; }
done
grep -q '^KABO [0-9.]* for Windows' "$work/$name/README.txt" || { echo "FAIL: README.txt names no version"; exit 1; }
title=$(sed -n '1s/\r$//p' "$work/$name/README.txt")
underline=$(sed -n '2s/\r$//p' "$work/$name/README.txt")
[ "$underline" = "$(printf '%*s' ${#title} '' | tr ' ' =)" ] ||
  { echo "FAIL: README.txt's title \"$title\" is underlined with ${#underline} characters"; exit 1; }
echo "PASS: five programs, README.txt and LICENSE.txt"
