#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The package's version is CMake's (the one place it is set); the records of
# the releases begin with it: the Debian changelog, NEWS and the AppStream
# metadata.
#   version_test.sh VERSION SOURCE_DIR
set -euo pipefail
version=$1
source=$2
status=0
check() {  # check WHAT FOUND
  if [ "$2" = "$version" ]; then
    echo "ok   $1: $2"
  else
    echo "FAIL $1 says ${2:-nothing}, CMake says $version"
    status=1
  fi
}
check debian/changelog "$(sed -n '1s/^kabo (\([^)]*\)).*/\1/p' "$source/debian/changelog")"
check NEWS "$(sed -n '1s/^KABO \([^,]*\),.*/\1/p' "$source/NEWS")"
check metainfo "$(grep -m1 -o '<release version="[^"]*"' "$source/gui/org.kabo.kabo_en.metainfo.xml" | cut -d'"' -f2)"
exit "$status"
