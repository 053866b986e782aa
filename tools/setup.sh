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

# install_build_deps [PROFILES]: Build-Depends for the given build profiles.
install_build_deps() {
  local profiles=${1:-}
  # A machine that has everything does not ask for root.
  if command -v dpkg-checkbuilddeps >/dev/null &&
    dpkg-checkbuilddeps ${profiles:+-P "$profiles"} debian/control >/dev/null 2>&1; then
    return 0
  fi
  echo "Installing what debian/control lists${profiles:+ (build profiles: $profiles)}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -qq --no-install-recommends \
    ${profiles:+-P "$profiles"} ./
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
  echo "Installing: ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# configure_and_build BUILD_DIR [CMAKE_ARGS...]
configure_and_build() {
  local dir=$1
  shift
  local log
  log=$(mktemp)
  # Quiet when it works; the whole output when it does not.
  if ! cmake -S . -B "$dir" "$@" >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    return 1
  fi
  rm -f "$log"
  cmake --build "$dir" -j "$(nproc)"
}

# Started with sudo, the tree stays the user's: what this run made goes back.
give_back() {  # give_back PATH...
  if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_UID:-}" ]; then
    chown -R "$SUDO_UID:${SUDO_GID:-$SUDO_UID}" "$@"
  fi
}
