#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Signing as the build does it (sign.sh), with a throwaway self-signed
# code-signing certificate made here: the built programs and the installer
# carry no signature; signed, each verifies against that certificate, the
# same key and time give the same bytes, and a signed program still runs.
#   signing_test.sh ZIP_FOLDER SETUP_EXE
set -euo pipefail
folder=$1
setup=$2
here=$(cd "$(dirname "$0")" && pwd)
for tool in osslsigncode:osslsigncode openssl:openssl; do
  command -v "${tool%%:*}" >/dev/null || { echo "skipped: ${tool%%:*} is not installed (Debian package ${tool#*:})"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/key.pem" -out "$work/cert.pem" -days 2 \
  -subj "/CN=KABO test signing" -addext "extendedKeyUsage=codeSigning" 2>/dev/null
files=(kabo-en.exe bmpkabo.exe)
cp "$folder/kabo-en.exe" "$folder/bmpkabo.exe" "$work/"
[ -e "$setup" ] && cp "$setup" "$work/setup.exe" && files+=(setup.exe)
status=0
for file in "${files[@]}"; do
  if osslsigncode verify -in "$work/$file" >/dev/null 2>&1; then
    echo "FAIL  $file is signed as built, with no key given"
    status=1
  fi
done
SOURCE_DATE_EPOCH=1767225600 bash "$here/sign.sh" "$work/cert.pem" "$work/key.pem" "${files[@]/#/$work/}"
for file in "${files[@]}"; do
  if osslsigncode verify -CAfile "$work/cert.pem" -in "$work/$file" 2>&1 | grep -q 'Signature verification: ok'; then
    echo "ok    $file verifies"
  else
    echo "FAIL  $file: $(osslsigncode verify -CAfile "$work/cert.pem" -in "$work/$file" 2>&1 | tail -n 3 | tr '\n' ' ')"
    status=1
  fi
done
cp "$folder/bmpkabo.exe" "$work/again.exe"
SOURCE_DATE_EPOCH=1767225600 bash "$here/sign.sh" "$work/cert.pem" "$work/key.pem" "$work/again.exe"
cmp -s "$work/bmpkabo.exe" "$work/again.exe" && echo "ok    the same key and time give the same bytes" ||
  { echo "FAIL  signing bmpkabo.exe twice gave two files"; status=1; }
if command -v wine >/dev/null; then
  wine "$work/bmpkabo.exe" >"$work/usage.txt" 2>/dev/null && grep -q 'bmpkabo v2.1' "$work/usage.txt" &&
    echo "ok    the signed bmpkabo.exe runs" || { echo "FAIL  the signed bmpkabo.exe does not run"; status=1; }
fi
exit "$status"
