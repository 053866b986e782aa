# SPDX-License-Identifier: MIT
# A Wine of the caller's own: its prefix made, its server ended and the
# server's folder gone afterwards. Sourced, not run; WINEPREFIX is set.
#
# Where Wine's server keeps its socket differs between Debian's releases:
# Wine 8 (Debian 12) in XDG_RUNTIME_DIR/wine where that folder is private,
# else in TMPDIR; Wine 10 (Debian 13) in a new folder /tmp/wine-XXXXXX, and
# its wineboot aborts ("free(): invalid pointer") whenever TMPDIR is set.
# So Wine never sees TMPDIR, its runtime folder is the caller's own, and
# what Wine 10 makes in /tmp is removed with the server.

# wine_private_runtime DIR: Wine's runtime folder (a new private DIR),
# TMPDIR unset for Wine and everything started after.
wine_private_runtime() {
  mkdir -p -m 0700 "$1"
  export XDG_RUNTIME_DIR=$1
  unset TMPDIR
}

# wine_boot LOG: makes the prefix (wineboot --init, what it says in LOG)
# and waits until its server is done. Where that fails it shows what Wine
# said last, removes the half-made prefix, sets wine_boot_failure to what
# happened and returns 1.
wine_boot() {
  local log=$1 status=0
  wine_boot_failure=
  wineboot --init >"$log" 2>&1 || status=$?
  [ "$status" -ne 0 ] || { wineserver -w; return 0; }
  if [ "$status" -gt 128 ] && kill -l "$((status - 128))" >/dev/null 2>&1; then
    wine_boot_failure="wineboot --init was ended by SIG$(kill -l "$((status - 128))")"
  else
    wine_boot_failure="wineboot --init failed with status $status"
  fi
  echo "$wine_boot_failure; what Wine said last:" >&2
  tail -n 12 "$log" | sed 's/^/  /' >&2
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
  return 1
}

# make_wine_prefix LOG: wine_boot for the set-up (tools/setup.sh sourced):
# a prefix that cannot be made stops the set-up with the line of what to do.
make_wine_prefix() {
  echo "Making the Wine prefix $WINEPREFIX"
  wine_boot "$1" || setup_stop "Wine could not make its prefix ($wine_boot_failure; all it said is in $1):\
 check that Wine runs here (wine --version; apt-get install --reinstall wine), then run this again."
}

# wine_end: ends the prefix's server and removes the folder Wine 10 made
# for it in /tmp (named after the prefix's device and inode).
wine_end() {
  wineserver -k 2>/dev/null || true
  [ -d "$WINEPREFIX" ] || return 0
  local key server
  key=$(stat -c '%D %i' "$WINEPREFIX" | { read -r device inode && printf 'server-%s-%x' "$device" "$inode"; })
  for server in /tmp/wine-*/"$key"; do
    [ -d "$server" ] && [ -O "$server" ] || continue
    rm -rf "$server"
    rmdir "${server%/*}" 2>/dev/null || true
  done
}
