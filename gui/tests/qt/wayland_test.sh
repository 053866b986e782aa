#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a Qt Test program of the dialog program on a headless weston, through
# Qt's Wayland platform. Skips (status 77) where either is not installed.
set -euo pipefail
program=$1
wayland_plugin=$2
command -v weston >/dev/null || { echo "skipped: weston is not installed (Debian package weston)"; exit 77; }
[ -e "$wayland_plugin" ] || { echo "skipped: Qt's Wayland platform is not installed (Debian package qt6-wayland)"; exit 77; }

. "$(dirname "$0")/../../../tests/harness/scratch.sh"
start_session
cleanup() {
  end_processes ${weston_pid:-}
  end_session
}
trap cleanup EXIT
export XDG_CONFIG_HOME="$session_dir/config"

. "$(dirname "$0")/../../../tests/harness/weston.sh"
start_weston kabo-test || exit 1

WAYLAND_DISPLAY=kabo-test QT_QPA_PLATFORM=wayland "$program"
