#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The AppStream data valid, with the validator's network check: KABO has no
# public home, so the data names no address to check. AppStream 1.0 (Debian
# 13) warns that it then lacks a homepage; that warning, and only that one,
# is taken for the fact it states (AppStream 0.16 does not know it).
#   metainfo_test.sh METAINFO
set -euo pipefail
command -v appstreamcli >/dev/null || { echo "skipped: appstreamcli is not installed (Debian package appstream)"; exit 77; }
appstreamcli validate --explain "$1" && exit 0
echo "validated again, with the missing homepage as a fact:"
exec appstreamcli validate --explain --override url-homepage-missing=info "$1"
