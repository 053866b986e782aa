#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Started where no display can be reached, kabo-en says so in one line on
# standard error, points to the console converter and ends with status 1.
set -uo pipefail
program=$1
err=$(mktemp)
trap 'rm -f "$err"' EXIT
for display in "" ":97"; do
  if [ -n "$display" ]; then
    env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" "$program" </dev/null >/dev/null 2>"$err"
  else
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" </dev/null >/dev/null 2>"$err"
  fi
  status=$?
  expected="kabo-en: cannot open the display ${display:-(DISPLAY is not set)}; the console converter is bmpkabo"
  [ "$status" = 1 ] || { echo "FAIL: DISPLAY='$display': status $status, not 1"; cat "$err"; exit 1; }
  [ "$(cat "$err")" = "$expected" ] || { echo "FAIL: DISPLAY='$display': standard error was:"; cat "$err"; exit 1; }
done
# Asked for Wayland, where no compositor listens: the message names Wayland's display.
for display in "" "wayland-97"; do
  if [ -n "$display" ]; then
    wayland=(WAYLAND_DISPLAY="$display")
  else
    wayland=(-u WAYLAND_DISPLAY)
  fi
  env -u DISPLAY "${wayland[@]}" QT_QPA_PLATFORM=wayland XDG_RUNTIME_DIR="$(dirname "$err")" \
    "$program" </dev/null >/dev/null 2>"$err"
  status=$?
  expected="kabo-en: cannot open the Wayland display ${display:-(WAYLAND_DISPLAY is not set)}; the console converter is bmpkabo"
  [ "$status" = 1 ] || { echo "FAIL: WAYLAND_DISPLAY='$display': status $status, not 1"; cat "$err"; exit 1; }
  [ "$(cat "$err")" = "$expected" ] || { echo "FAIL: WAYLAND_DISPLAY='$display': standard error was:"; cat "$err"; exit 1; }
done
echo "PASS: one line and status 1 without a display"
