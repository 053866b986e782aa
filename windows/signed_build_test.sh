#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A build that was given a certificate hands out nothing unsigned: every
# program in the zip's folder and in the zip itself, and the installer,
# carry that certificate's intact signature. (The uninstaller, which the
# installer writes, is checked where the installer's test installs it.)
#   signed_build_test.sh CERTIFICATE ZIP_FOLDER ZIP_FILE [SETUP_EXE]
set -euo pipefail
certificate=$1
folder=$2
zip=$3
setup=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
for tool in osslsigncode:osslsigncode openssl:openssl unzip:unzip; do
  command -v "${tool%%:*}" >/dev/null || { echo "skipped: ${tool%%:*} is not installed (Debian package ${tool#*:})"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work"
programs=(kabo-en.exe bmpkabo.exe midikabo.exe bmpkabo_silent.exe midikabo_silent.exe)
files=("${programs[@]/#/$folder/}")
for program in "${programs[@]}"; do
  found=$(find "$work" -name "$program")
  [ -n "$found" ] || { echo "FAIL  the zip holds no $program"; exit 1; }
  files+=("$found")
done
[ -z "$setup" ] || files+=("$setup")
bash "$here/verify_signature.sh" "$certificate" "${files[@]}"
