# SPDX-License-Identifier: MIT
# Shared by run-examples, run-tests and the benchmarks: installs what
# debian/control's Build-Depends lists and builds the project. Sourced, not
# run. Build profiles choose a part of that list: nocheck leaves out the test
# tools, pkg.kabo.nogui the dialog program and Qt.

as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null; then
    sudo "$@"
  else
    echo "Installing packages needs root: run as root or install sudo." >&2
    exit 1
  fi
}

# apt_quietly LOG APT_ARGUMENTS...: runs apt-get as root with its progress
# as a few short lines (one updating line on a terminal) and everything else
# it and dpkg say in LOG, which is shown when it fails.
apt_quietly() {
  local log=$1
  shift
  local terminal=0
  [ -t 1 ] && terminal=1
  # The status lines come on standard error, which the filter reads; what
  # apt and dpkg print goes straight to the log.
  if ! as_root env DEBIAN_FRONTEND=noninteractive apt-get -q -o APT::Status-Fd=2 "$@" 2>&1 >>"$log" |
    awk -v logfile="$log" -v terminal="$terminal" '
      /^(dlstatus|pmstatus):/ {
        split($0, field, ":")
        phase = field[1] == "dlstatus" ? "downloading" : "installing"
        percent = int(field[3])
        if (terminal) { printf "\r  %s %3d %%", phase, percent; fflush(); shown = 1 }
        else if (phase != last || percent >= due) {
          printf "  %s %d %%\n", phase, percent; fflush()
          last = phase; due = (int(percent / 25) + 1) * 25
        }
        next
      }
      { print >> logfile }
      END { if (shown) printf "\r%40s\r", "" }'; then
    echo "apt-get $* failed; its last lines (all of them in $log):" >&2
    tail -n 30 "$log" >&2
    return 1
  fi
}

# install_build_deps [PROFILES]: Build-Depends for the given build profiles.
install_build_deps() {
  local profiles=${1:-}
  # A machine that has everything does not ask for root.
  if command -v dpkg-checkbuilddeps >/dev/null &&
    dpkg-checkbuilddeps ${profiles:+-P "$profiles"} debian/control >/dev/null 2>&1; then
    return 0
  fi
  local log started=$SECONDS
  log=$(mktemp "${TMPDIR:-/tmp}/kabo-apt.XXXXXX")
  echo "Installing what debian/control lists${profiles:+ for the build profiles $profiles}"
  as_root apt-get update -qq >>"$log" 2>&1 || { echo "apt-get update failed:" >&2; tail -n 30 "$log" >&2; return 1; }
  # apt's own account of what it is about to do, then the doing.
  as_root env LC_ALL=C apt-get build-dep --assume-no --no-install-recommends ${profiles:+-P "$profiles"} ./ 2>&1 |
    awk '/newly installed/ { n = $3 }
      /^Need to get / { get = $0; sub(/^Need to get /, "", get); sub(/ of archives.*/, "", get) }
      /^After this operation, / { disk = $0; sub(/^After this operation, /, "", disk); sub(/ of additional.*/, "", disk) }
      END { if (n != "") printf "  %s new packages, %s to download, %s on disk\n", n, get, disk }' || true
  apt_quietly "$log" build-dep -y --no-install-recommends ${profiles:+-P "$profiles"} ./
  echo "  installed in $((SECONDS - started)) s"
  rm -f "$log"
}

# ensure_packages PACKAGE...: for tools beyond building and testing.
ensure_packages() {
  local missing=()
  local package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local log
  log=$(mktemp "${TMPDIR:-/tmp}/kabo-apt.XXXXXX")
  echo "Installing ${missing[*]}"
  as_root apt-get update -qq >>"$log" 2>&1
  apt_quietly "$log" install -y --no-install-recommends "${missing[@]}"
  rm -f "$log"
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
