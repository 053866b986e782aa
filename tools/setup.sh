# SPDX-License-Identifier: MIT
# Shared by run-examples and run-tests: installs the Debian packages that
# are missing and builds the project. Sourced, not run.

# What building needs: the console program, the dialog program on Qt 6
# with its German framework texts and its narrow dialog font.
build_packages=(cmake make g++ libgtest-dev qt6-base-dev qt6-translations-l10n
  fonts-dejavu-core fonts-dejavu-extra)
# What the tests add: a virtual X server with a window manager for the test
# that starts kabo-en on screen, the desktop entry check, and what the
# screenshot script gui/tools/screenshots takes its pictures with; strace and
# acl for the fault sweep, clang with its libFuzzer runtime for the fuzzer.
test_packages=(xvfb xauth openbox xdotool x11-utils desktop-file-utils imagemagick
  strace acl clang libclang-rt-14-dev)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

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
