#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installed beside a picture viewer and a player, with no choice of the
# user's, kabo-en is offered for bitmaps and melodies ("Open with") and the
# viewer and the player stay their default, as xdg-mime and GIO answer from
# a data folder of the test's own. Alone, kabo-en opens them.
#   default_handler_test.sh DESKTOP_ENTRY MIME_PACKAGE
set -euo pipefail
entry=$1
package=$2
for tool in xdg-mime:xdg-utils gio:libglib2.0-bin update-mime-database:shared-mime-info \
  update-desktop-database:desktop-file-utils; do
  command -v "${tool%%:*}" >/dev/null ||
    { echo "skipped: ${tool%%:*} is not installed (Debian package ${tool#*:})"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data/applications" "$work/data/mime/packages" "$work/bin" "$work/config" "$work/home"
cp "$entry" "$work/data/applications/"
cp "$package" "$work/data/mime/packages/org.kabo.kabo_en.xml"
# GIO offers only programs it finds on the PATH.
printf '#!/bin/sh\n' >"$work/bin/kabo-en"
chmod +x "$work/bin/kabo-en"
handler() {  # handler ID TYPE: another program for TYPE
  printf '[Desktop Entry]\nType=Application\nName=%s\nExec=true %%f\nMimeType=%s;\n' "$1" "$2" \
    >"$work/data/applications/$1.desktop"
}
refresh() {
  update-mime-database "$work/data/mime"
  update-desktop-database "$work/data/applications"
}
export PATH="$work/bin:$PATH" XDG_DATA_DIRS="$work/data:/usr/share" XDG_DATA_HOME="$work/home" \
  XDG_CONFIG_HOME="$work/config" XDG_CONFIG_DIRS="$work/config" HOME="$work/home"
unset XDG_CURRENT_DESKTOP
fail() { echo "FAIL: $*"; exit 1; }
gio_default() { gio mime "$1" | sed -n 's/^Default application for [^:]*: //p'; }  # its quotes as the locale has them
gio_offers() { gio mime "$1" | sed -n '/^Registered applications:/,/^[A-Z]/p' | grep -qx "$(printf '\t')$2"; }

# Names that sort before and after kabo-en's: neither name wins by its order.
handler aplay audio/midi
handler viewer image/bmp
refresh
for type in audio/midi image/bmp; do
  other=aplay.desktop
  [ "$type" = image/bmp ] && other=viewer.desktop
  [ "$(xdg-mime query default "$type")" = "$other" ] || fail "xdg-mime opens $type with $(xdg-mime query default "$type")"
  [ "$(gio_default "$type")" = "$other" ] || fail "GIO opens $type with $(gio_default "$type")"
  gio_offers "$type" org.kabo.kabo_en.desktop || fail "GIO does not offer kabo-en for $type: $(gio mime "$type" | tr '\n' ' ')"
done
rm "$work/data/applications/aplay.desktop"
handler zplayer audio/midi
refresh
[ "$(gio_default audio/midi)" = zplayer.desktop ] || fail "GIO opens melodies with $(gio_default audio/midi)"

# Alone, it is what opens them.
rm "$work/data/applications/zplayer.desktop" "$work/data/applications/viewer.desktop"
refresh
for type in audio/midi image/bmp; do
  [ "$(gio_default "$type")" = org.kabo.kabo_en.desktop ] || fail "alone, GIO opens $type with $(gio_default "$type")"
done
echo "PASS: the viewer and the player stay the default, kabo-en is offered; alone it opens both"
