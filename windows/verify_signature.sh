#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# verify_signature.sh CERTIFICATE FILE...: each FILE carries an Authenticode
# signature that is intact (the digest it signed is the file's) and made
# with CERTIFICATE (PEM or DER; the signer's serial is the certificate's).
# Whether that certificate is trusted is not asked: a throwaway one is not,
# and a real one is Windows' to judge. One line a file; status 1 where any
# file is not so signed.
set -euo pipefail
certificate=$1
shift
serial=$( { openssl x509 -in "$certificate" -noout -serial 2>/dev/null ||
  openssl x509 -inform DER -in "$certificate" -noout -serial 2>/dev/null; } | sed 's/^serial=//')
[ -n "$serial" ] || { echo "FAIL  $certificate is no certificate that openssl can read"; exit 1; }
status=0
for file in "$@"; do
  report=$(osslsigncode verify -in "$file" 2>&1 || true)
  current=$(sed -n 's/^Current message digest *: *//p' <<<"$report" | head -n1 | tr -d ' ')
  calculated=$(sed -n 's/^Calculated message digest *: *//p' <<<"$report" | head -n1 | tr -d ' ')
  signer=$(awk '/^Signer.s certificate:/ { in_signer = 1 } in_signer && $1 == "Serial" { print $3; exit }' <<<"$report")
  if [ -z "$current" ]; then
    echo "FAIL  $file carries no signature"
    status=1
  elif [ "$current" != "$calculated" ]; then
    echo "FAIL  $file changed after it was signed"
    status=1
  elif [ "$signer" != "$serial" ]; then
    echo "FAIL  $file is signed by another certificate (serial ${signer:-none}, not $serial)"
    status=1
  else
    echo "ok    $file is signed with $certificate"
  fi
done
exit "$status"
