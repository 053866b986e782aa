# SPDX-License-Identifier: MIT
# For the tests that build a copy of the source tree. Sourced, not run.

# copy_source SOURCE_DIR DEST_DIR: the source as it stands (edits not yet
# committed included) into DEST_DIR, never a build folder, which other
# tests may be writing into meanwhile: not those named build*, nor any
# other that holds a CMake cache (debhelper's obj-*, one of the user's
# own), nor git's own folder, nor the web tests' installed drivers.
copy_source() {
  local source=$1 dest=$2 cache
  local excluded=(--exclude=./.git --exclude='./build*' --exclude=./web/tests/node_modules)
  while IFS= read -r -d '' cache; do
    excluded+=(--exclude="${cache%/CMakeCache.txt}")
  done < <(cd "$source" && find . -name .git -prune -o -name CMakeCache.txt -print0)
  mkdir -p "$dest"
  tar -C "$source" "${excluded[@]}" -cf - . | tar -C "$dest" -xf -
}
