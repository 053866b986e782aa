#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every way the set-up of the README's commands can stop (no sudo, a refused
# password, no network, a package apt cannot find, a full disk, a held lock,
# no temporary folder) ends with status 1 and one plain line of what to do,
# said last, and leaves nothing in the temporary folder; a set-up that
# works leaves nothing either. apt-get and sudo are stand-ins that answer as
# the real ones do; the rest is the real tools/setup.sh, run as an ordinary
# user (nobody, where the test runs as root) with only these on PATH.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir -p "$work/project/debian" "$work/project/tools" "$work/bin" "$work/tmp"
cp "$repo/tools/setup.sh" "$repo/tools/wine.sh" "$work/project/tools/"
# Build-Depends that no machine has, so that the set-up installs.
cat >"$work/project/debian/control" <<'EOF'
Source: kabo-setup-test
Build-Depends: kabo-setup-test-absent

Package: kabo-setup-test
Architecture: all
Description: stand-in
 stand-in
EOF

run_as=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || { echo "skipped: as root this needs setpriv (Debian package util-linux)"; exit 77; }
  run_as=("$(command -v setpriv)" --reuid=65534 --regid=65534 --clear-groups)
fi
for tool in bash env id mktemp rm tail sed grep awk cat dpkg-checkbuilddeps dpkg-query dpkg perl; do
  found=$(command -v "$tool") || { echo "skipped: $tool is missing"; exit 77; }
  ln -s "$found" "$work/bin/$tool"
done

# apt-get as Debian 12's answers it, for the case in KABO_STUB_APT.
cat >"$work/bin/apt-get" <<'EOF'
#!/bin/bash
case "$*" in *update*)
  [ "$KABO_STUB_APT" = offline ] &&
    echo "W: Failed to fetch http://deb.debian.org/debian/dists/bookworm/InRelease  Temporary failure resolving 'deb.debian.org'"
  echo "Reading package lists..."
  exit 0 ;;
esac
# Stopped at its question, apt leaves the index of a source folder behind.
case "$*" in *--assume-no*) : >"${TMPDIR:-/tmp}/apt-tmp-index.stub"; echo "Abort."; exit 1 ;; esac
case "$KABO_STUB_APT" in
  works) echo "Setting up kabo-setup-test-absent ..."; exit 0 ;;
  offline | missing) echo "E: Unable to locate package kabo-setup-test-absent" ;;
  full) echo "E: You don't have enough free space in /var/cache/apt/archives/." ;;
  locked) echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" ;;
esac
exit 100
EOF
# sudo that refuses every password, and one that lets the command run.
cat >"$work/refusing-sudo" <<'EOF'
#!/bin/bash
echo "Sorry, try again." >&2
echo "sudo: 3 incorrect password attempts" >&2
exit 1
EOF
cat >"$work/granting-sudo" <<'EOF'
#!/bin/bash
[ "$1" = -v ] && exit 0
exec "$@"
EOF
# apt-config as on a system that keeps its archive in the file named by
# KABO_STUB_SOURCES: Debian 13's deb822 file or Debian 12's sources.list.
mkdir -p "$work/apt/sources.list.d"
printf 'Types: deb\nSuites: trixie\n' >"$work/apt/sources.list.d/debian.sources"
printf 'deb http://deb.debian.org/debian bookworm main\n' >"$work/apt/sources.list"
cat >"$work/bin/apt-config" <<EOF
#!/bin/bash
case "\$KABO_STUB_SOURCES" in
  deb822) echo "list='$work/apt/none.list'"; echo "parts='$work/apt/sources.list.d/'" ;;
  *) echo "list='$work/apt/sources.list'"; echo "parts='$work/apt/none.d/'" ;;
esac
EOF
# wineboot that Wine 10 aborts, or that fails; wineserver has nothing to do.
cat >"$work/bin/wineboot" <<'EOF'
#!/bin/bash
echo "wine: created the configuration directory '$WINEPREFIX'"
[ "$KABO_STUB_WINE" = abort ] && { echo "free(): invalid pointer"; kill -ABRT $$; }
exit 3
EOF
printf '#!/bin/bash\nexit 0\n' >"$work/bin/wineserver"
chmod 755 "$work/bin/apt-get" "$work/bin/apt-config" "$work/bin/wineboot" "$work/bin/wineserver" \
  "$work/refusing-sudo" "$work/granting-sudo"

failures=0
# case NAME SUDO APT TMPDIR STATUS LAST_LINE [STEP]: STEP (install_build_deps
# unless given) with KABO_STUB_SOURCES and KABO_STUB_WINE as the caller sets them.
case_() {
  local name=$1 sudo=$2 apt=$3 tmp=$4 expected_status=$5 expected_line=$6 step=${7:-install_build_deps}
  local output status=0
  rm -f "$work/bin/sudo"
  [ "$sudo" = none ] || ln -s "$work/$sudo-sudo" "$work/bin/sudo"
  output=$(cd "$work/project" && env -i PATH="$work/bin" TMPDIR="$tmp" KABO_STUB_APT="$apt" \
    KABO_STUB_SOURCES="${KABO_STUB_SOURCES:-list}" KABO_STUB_WINE="${KABO_STUB_WINE:-}" \
    "${run_as[@]}" bash -c '. tools/setup.sh; . tools/wine.sh; '"$step" 2>&1) || status=$?
  local last
  last=$(printf '%s\n' "$output" | tail -n1)
  local left
  left=$(find "$work/tmp" -mindepth 1 | head -n3)
  if [ "$status" -ne "$expected_status" ] || [[ "$last" != $expected_line ]] || [ -n "$left" ]; then
    echo "FAIL $name: status $status (wanted $expected_status), left: ${left:-nothing}"
    printf '%s\n' "$output" | sed 's/^/  said: /'
    failures=$((failures + 1))
  else
    echo "ok   $name: $last"
  fi
}
chmod 1777 "$work/tmp"
case_ no-sudo none works "$work/tmp" 1 "Set-up stopped: installing packages needs root: run this as root, or install sudo*"
case_ refused-password refusing works "$work/tmp" 1 "Set-up stopped: sudo gave no root rights*"
case_ no-network granting offline "$work/tmp" 1 "Set-up stopped: apt could not reach the package archive*"
case_ package-not-found granting missing "$work/tmp" 1 \
  "Set-up stopped: apt cannot find a package that KABO needs*check that $work/apt/sources.list has*"
KABO_STUB_SOURCES=deb822 case_ package-not-found-deb822 granting missing "$work/tmp" 1 \
  "Set-up stopped: apt cannot find a package*check that $work/apt/sources.list.d/debian.sources has*"
# The Wine prefix: a wineboot that dies by a signal, or fails, stops the set-up.
mkdir -m 1777 "$work/wine"
prefix_step="export WINEPREFIX='$work/wine/prefix'; make_wine_prefix '$work/wine/wineboot.log'"
KABO_STUB_WINE=abort case_ wineboot-aborts none works "$work/tmp" 1 \
  "Set-up stopped: Wine could not make its prefix (wineboot --init was ended by SIGABRT*" "$prefix_step"
case_ wineboot-fails none works "$work/tmp" 1 \
  "Set-up stopped: Wine could not make its prefix (wineboot --init failed with status 3*" "$prefix_step"
case_ disk-full granting full "$work/tmp" 1 "Set-up stopped: the disk is full*"
case_ lock-held granting locked "$work/tmp" 1 "Set-up stopped: another program is installing packages*"
case_ no-temporary-folder granting works "$work/tmp/none" 1 "Set-up stopped: no temporary file could be made*"
case_ works granting works "$work/tmp" 0 "  installed in * s"
[ "$failures" -eq 0 ] || exit 1
echo "PASS: every stop said why in its last line, nothing left behind"
