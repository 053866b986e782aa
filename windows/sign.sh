#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# sign.sh CERTIFICATE KEY FILE...: signs each Windows program or installer
# in place with Authenticode (osslsigncode), as KABO's. CERTIFICATE and KEY
# are PEM (or DER) files; KABO_SIGN_PASSWORD_FILE names a file holding the
# key's password, where it has one, and KABO_SIGN_TIMESTAMP_URL a time-stamp
# server, where one is to be asked. The signing time is SOURCE_DATE_EPOCH
# where that is set, so that the same key gives the same bytes. Each file
# is checked afterwards to carry that certificate's intact signature.
set -euo pipefail
certificate=$1
key=$2
shift 2
command -v osslsigncode >/dev/null || { echo "sign.sh: osslsigncode is missing (Debian package osslsigncode)" >&2; exit 1; }
options=(-certs "$certificate" -key "$key" -n "KABO" -h sha256)
[ -z "${KABO_SIGN_PASSWORD_FILE:-}" ] || options+=(-readpass "$KABO_SIGN_PASSWORD_FILE")
[ -z "${KABO_SIGN_TIMESTAMP_URL:-}" ] || options+=(-ts "$KABO_SIGN_TIMESTAMP_URL")
[ -z "${SOURCE_DATE_EPOCH:-}" ] || options+=(-time "$SOURCE_DATE_EPOCH")
here=$(dirname "$0")
for file in "$@"; do
  osslsigncode sign "${options[@]}" -in "$file" -out "$file.signed" >/dev/null ||
    { rm -f "$file.signed"; echo "sign.sh: $file could not be signed" >&2; exit 1; }
  mv "$file.signed" "$file"
  # A build that was to sign never hands out a file that is not signed.
  check=$(bash "$here/verify_signature.sh" "$certificate" "$file") ||
    { echo "sign.sh: $check" >&2; exit 1; }
done
