# SPDX-License-Identifier: MIT
# For the tests that run the converter under strace, sourced, not run: skips
# (status 77) where strace is missing; makes the scratch folder $work,
# removed at exit, with $work/log for traces that any user may write, and
# $converter, a copy of CONVERTER (the first argument) that another user
# can run wherever the build tree lies (a home folder may be private).
if ! command -v strace >/dev/null; then
  echo "skipped: strace is not installed (Debian package strace)"
  exit 77
fi
work=$(mktemp -d)
trap 'chmod -R u+rwx "$work"; rm -rf "$work"' EXIT
chmod 0755 "$work"
mkdir -m 1777 "$work/log"
converter="$work/midikabo"
cp "$1" "$converter"
chmod 0755 "$converter"
