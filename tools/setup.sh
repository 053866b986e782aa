# SPDX-License-Identifier: MIT
# Shared by run-examples, run-tests and the benchmarks: installs what
# debian/control's Build-Depends lists and builds the project. Sourced, not
# run. Build profiles choose a part of that list: nocheck leaves out the test
# tools, pkg.kabo.nogui the dialog program and Qt.

# Every way the set-up can stop ends with one plain line of what to do.
# What apt and dpkg say goes to a log that is already deleted when it is
# written (an open descriptor of a removed file), so that nothing is left
# in the temporary folder, whatever ends the run; its last lines are shown
# when apt fails.
setup_stop() {  # setup_stop LINE: says LINE last and ends the run
  # apt's folder goes too; what apt left in it is this user's to remove.
  [ -z "${apt_tmp:-}" ] || rm -rf "$apt_tmp"
  echo "Set-up stopped: $1" >&2
  exit 1
}

# as_root COMMAND...: runs COMMAND as root, through sudo for another user.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  else
    sudo "$@"
  fi
}

# Whether root's rights can be had, asked once before apt runs: sudo asks for
# the password here, not in the middle of apt's output.
root_available() {
  [ "$(id -u)" -eq 0 ] && return 0
  command -v sudo >/dev/null || setup_stop "installing packages needs root: run this as root,\
 or install sudo (as root: apt-get install sudo) and give yourself its rights."
  sudo -v 2>/dev/null || setup_stop "sudo gave no root rights (a refused password, or no sudo\
 rights for $(id -un)): run this again with the right password, as root, or with sudo rights."
}

# What apt says, read for why it stopped.
apt_full='No space left on device|You don.t have enough free space'
apt_locked='Could not get lock|Unable to acquire the dpkg frontend lock|Unable to lock'
apt_offline='Temporary failure resolving|Could not resolve|Could not connect|Failed to fetch|Network is unreachable'
apt_offline+='|Connection timed out|Connection refused'
apt_missing='Unable to locate package|has no installation candidate|Unable to satisfy|unmet dependencies'
apt_missing+='|Unable to find a source package|is not available'

# apt_sources_file: the file that names this system's archive, as apt
# itself finds it: Debian 13 keeps it as debian.sources in sources.list.d
# (deb822), Debian 12 as sources.list, either where a system was upgraded.
apt_sources_file() {
  local list=/etc/apt/sources.list parts=/etc/apt/sources.list.d/
  eval "$(apt-config shell list Dir::Etc::sourcelist/f parts Dir::Etc::sourceparts/d 2>/dev/null)" || true
  if [ -e "${parts%/}/debian.sources" ] || ! grep -q '^[[:space:]]*deb' "$list" 2>/dev/null; then
    echo "${parts%/}/debian.sources"
  else
    echo "$list"
  fi
}

# apt_failed LOG_FD WHAT: shows the log's last lines, then the one line of
# what to do that apt's words point to.
apt_failed() {
  local log=/dev/fd/$1 what=$2 release
  release=$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}") || release=
  echo "$what failed; what apt said last:" >&2
  tail -n 12 "$log" | sed 's/^/  /' >&2
  if grep -q -E "$apt_full" "$log"; then
    setup_stop "the disk is full: free some space (apt needs it in /var/cache/apt and /usr), then run this again."
  elif grep -q -E "$apt_locked" "$log"; then
    setup_stop "another program is installing packages: wait until it is done, then run this again."
  elif grep -q -E "$apt_offline" "$log"; then
    setup_stop "apt could not reach the package archive: check the network connection (or the proxy\
 in /etc/apt/apt.conf.d), then run this again."
  elif grep -q -E "$apt_missing" "$log"; then
    setup_stop "apt cannot find a package that KABO needs: it is made for Debian 13 (trixie) and 12\
 (bookworm); check that $(apt_sources_file) has ${release:-this release}'s main component, then run this again."
  else
    setup_stop "$what failed for the reason above; mend it, then run this again."
  fi
}

# apt_quietly LOG_FD APT_ARGUMENTS...: runs apt-get as root with its progress
# as a few short lines (one updating line on a terminal) and everything else
# it and dpkg say in the log; stops the run when it fails.
apt_quietly() {
  local fd=$1
  shift
  local terminal=0
  [ -t 1 ] && terminal=1
  # The status lines come on standard error, which the filter reads; what
  # apt and dpkg print goes straight to the log.
  # apt's own status decides, whatever the caller's pipefail says.
  local statuses
  as_root env DEBIAN_FRONTEND=noninteractive TMPDIR="$apt_tmp" apt-get -q -o APT::Status-Fd=2 "$@" 2>&1 >&"$fd" |
    awk -v terminal="$terminal" -v fd="$fd" '
      /^(dlstatus|pmstatus):/ {
        split($0, field, ":")
        phase = field[1] == "dlstatus" ? "downloading" : "installing"
        percent = int(field[3])
        # The percent sign as an argument: no format escape for it to show.
        if (terminal) { printf "\r  %s %d%s    ", phase, percent, " %"; fflush(); shown = 1 }
        else if (phase != last || percent >= due) {
          printf "  %s %d%s\n", phase, percent, " %"; fflush()
          last = phase; due = (int(percent / 25) + 1) * 25
        }
        next
      }
      { print >> ("/dev/fd/" fd) }
      END { if (shown) printf "\r%40s\r", "" }' && statuses=("${PIPESTATUS[@]}") || statuses=("${PIPESTATUS[@]}")
  [ "${statuses[0]}" -eq 0 ] || apt_failed "$fd" "apt-get $1"
}

# open_apt_log: a private temporary folder for apt (apt_tmp: apt leaves the
# index of a source folder there when it stops at a question), and the log
# on a new descriptor, whose number it sets in apt_log; the log's file is
# gone at once. close_apt_log removes both.
open_apt_log() {
  apt_tmp=$(mktemp -d "${TMPDIR:-/tmp}/kabo-apt.XXXXXX") ||
    setup_stop "no temporary file could be made in ${TMPDIR:-/tmp}: make room there, then run this again."
  exec {apt_log}>>"$apt_tmp/log"
  rm -f "$apt_tmp/log"
}
close_apt_log() {
  exec {apt_log}<&-
  rm -rf "$apt_tmp"
}

# apt_update: the package lists. Where an archive is not reached it only
# warns; the log keeps the warning for the install that then fails.
apt_update() {
  as_root apt-get update -q >&"$apt_log" 2>&1 || apt_failed "$apt_log" "apt-get update"
}

# apt_count APT_ARGUMENTS...: apt's own account of what it is about to do,
# asked with --assume-no, as one line of packages, download and disk.
apt_summary='/newly installed/ { n = $3 }
  /^Need to get / { get = $0; sub(/^Need to get /, "", get); sub(/ of archives.*/, "", get) }
  /^After this operation, / { disk = $0; sub(/^After this operation, /, "", disk); sub(/ of additional.*/, "", disk) }
  END { if (n != "") printf "  %s new packages, %s to download, %s on disk\n", n, get, disk }'
apt_count() {
  as_root env LC_ALL=C TMPDIR="$apt_tmp" apt-get --assume-no --no-install-recommends "$@" 2>&1 |
    awk "$apt_summary" || true
}

# install_with_apt VERB ARGUMENTS...: "apt-get VERB ARGUMENTS" as root, its
# download said first, with the log and apt's folder of its own.
install_with_apt() {
  local started=$SECONDS apt_log apt_tmp
  root_available
  open_apt_log
  apt_update
  apt_count "$@"
  apt_quietly "$apt_log" "$1" -y --no-install-recommends "${@:2}"
  close_apt_log
  echo "  installed in $((SECONDS - started)) s"
}

# install_build_deps [PROFILES]: Build-Depends for the given build profiles.
install_build_deps() {
  local profiles=${1:-}
  # A machine that has everything does not ask for root.
  if command -v dpkg-checkbuilddeps >/dev/null &&
    dpkg-checkbuilddeps ${profiles:+-P "$profiles"} debian/control >/dev/null 2>&1; then
    return 0
  fi
  echo "Installing what debian/control lists${profiles:+ for the build profiles $profiles}"
  install_with_apt build-dep ${profiles:+-P "$profiles"} ./
}

# What ./run-windows needs beyond debian/control: the cross compiler, Wine,
# the installer's and the zip's tools, signing and a virtual display.
windows_packages=(cmake make g++-mingw-w64-x86-64-posix googletest wine wine64 unzip zip nsis osslsigncode openssl xvfb)

# What ./run-web needs beyond debian/control: emscripten (with the acorn it
# looks up among Debian's node modules), the browsers the tests drive, a
# font for them to draw the page with, and the zip's tool.
web_packages=(cmake make emscripten node-acorn chromium firefox-esr fonts-dejavu-core zip)

# ensure_packages PACKAGE...: for tools beyond building and testing.
ensure_packages() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing ${missing[*]}"
  install_with_apt install "${missing[@]}"
}

# configure_and_build BUILD_DIR [CMAKE_ARGS...]: quiet when it works but for
# the compiler's warnings; the log's end when it does not.
configure_and_build() {
  local dir=$1
  shift
  local log started=$SECONDS
  mkdir -p "$dir"
  log="$dir/build.log"
  echo "Building in $dir (log: $log)"
  if ! { cmake -S . -B "$dir" "$@" && cmake --build "$dir" -j "$(nproc)"; } >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "The build failed; all of its output is in $log" >&2
    return 1
  fi
  grep -E -A3 'warning:' "$log" >&2 || true
  echo "  built in $((SECONDS - started)) s"
}

# Started with sudo, the tree stays the user's: what this run made goes back.
give_back() {  # give_back PATH...
  if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_UID:-}" ]; then
    chown -R "$SUDO_UID:${SUDO_GID:-$SUDO_UID}" "$@"
  fi
}
