#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a Qt Test program of the dialog program on a headless weston, through
# Qt's Wayland platform. Skips (status 77) where either is not installed.
set -euo pipefail
program=$1
wayland_plugin=$2
command -v weston >/dev/null || { echo "skipped: weston is not installed (Debian package weston)"; exit 77; }
[ -e "$wayland_plugin" ] || { echo "skipped: Qt's Wayland platform is not installed (Debian package qt6-wayland)"; exit 77; }

dir=$(mktemp -d)
cleanup() {
  [ -n "${compositor:-}" ] && kill "$compositor" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR="$dir/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
export XDG_CONFIG_HOME="$dir/config"

weston --backend=headless-backend.so --use-pixman --no-config --idle-time=0 --socket=kabo-test \
  >"$dir/weston.log" 2>&1 &
compositor=$!
# The compositor listens once its socket is there.
deadline=$((SECONDS + ${X_SESSION_PATIENCE:-60}))
until [ -S "$XDG_RUNTIME_DIR/kabo-test" ]; do
  kill -0 "$compositor" 2>/dev/null || { echo "weston did not start:" >&2; cat "$dir/weston.log" >&2; exit 1; }
  [ "$SECONDS" -lt "$deadline" ] || { echo "weston did not open its socket" >&2; exit 1; }
  sleep 0.05
done

WAYLAND_DISPLAY=kabo-test QT_QPA_PLATFORM=wayland "$program"
