#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# pack_zip.sh FOLDER ZIP EPOCH: the folder's files, its subfolders' too, as
# ZIP, the same bytes from every build of a commit: each file's time EPOCH
# (seconds since 1970, the last commit's; the Windows installer takes the
# same times from the files), its mode 0644, in sorted order, in UTC,
# without the extra fields that would carry the build machine's access
# times and user ids.
set -euo pipefail
folder=$1
zip=$2
epoch=$3
command -v zip >/dev/null || { echo "pack_zip.sh: zip is missing (Debian package zip)" >&2; exit 1; }
find "$folder" -type f -exec chmod 0644 {} +
find "$folder" -exec touch -h -d "@$epoch" {} +
rm -f "$zip"
cd "$(dirname "$folder")"
name=$(basename "$folder")
find "$name" -type f | LC_ALL=C sort | TZ=UTC zip -X -D -q -@ "$zip"
