#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The core's two platform folders are cut the same way, as the table in
# docs/architecture.md lists them from the top down: the same concerns on
# both, each with its test file, every file in the table, every include
# pointing down it and none into the other platform's folder, and the same
# declarations in each concern's two headers, except those the table of
# what stays different names.
#   layout_test.sh SOURCE_DIR
set -euo pipefail
root=$(cd "$1" && pwd)
platforms=(posix win32)
# Concerns whose behaviour is tested through another file's tests.
declare -A tested_in=(
  [write_database_file]=core/tests/convert_file_test.cpp  # the choice, through every way of writing
  [file_ops]=""                                            # the small operations, through every concern above
)

# The table's first column, a row a rank: "source" is a concern (a .cpp on
# each platform), "handle.h" one platform's own header.
rows=()
while IFS= read -r row; do rows+=("$row"); done < <(
  sed -n '/^## The destination, on both platforms/,/^##\{1,2\} /p' "$root/docs/architecture.md" |
    grep '^| `' | cut -d'|' -f2 | tr -d '`,' | sed 's/^ *//; s/ *$//')
[ ${#rows[@]} -gt 0 ] || { echo "docs/architecture.md has no table of the destination's files"; exit 1; }
declare -A rank=()
for i in "${!rows[@]}"; do
  for name in ${rows[$i]}; do rank[$name]=$i; done
done

failures=0
fail() { echo "$*"; failures=$((failures + 1)); }

# The project's own includes of a file in core/src/PLATFORM, one a line, as
# names in that folder, however they are spaced; one that reaches into the
# other platform's folder comes as "!" and what it includes.
own_includes() {
  local platform=$1 file=$2 included resolved
  while read -r included; do
    case $included in
      */*)
        resolved=$(realpath -m "$(dirname "$file")/$included")
        case $resolved in
          "$root/core/src/$platform/"*) echo "${resolved#"$root/core/src/$platform/"}" ;;
          "$root/core/src/"*/*) echo "!$included" ;;
        esac
        ;;
      *) echo "$included" ;;
    esac
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
}

for name in "${!rank[@]}"; do
  case $name in
    *.h)
      [ -f "$root/core/src/posix/$name" ] || [ -f "$root/core/src/win32/$name" ] ||
        fail "$name is in the table but on no platform"
      ;;
    *)
      for platform in "${platforms[@]}"; do
        [ -f "$root/core/src/$platform/$name.cpp" ] || fail "core/src/$platform has no $name.cpp"
        test_file=core/tests/$platform/${name}_test.cpp
        if [ -n "${tested_in[$name]+set}" ]; then
          test_file=${tested_in[$name]}
        fi
        [ -z "$test_file" ] || [ -f "$root/$test_file" ] || fail "$name on $platform has no test file $test_file"
      done
      ;;
  esac
done

for platform in "${platforms[@]}"; do
  for file in "$root/core/src/$platform"/*; do
    base=$(basename "$file")
    stem=${base%.*}
    own=$stem
    [ -n "${rank[$stem]+set}" ] || own=$base
    if [ -z "${rank[$own]+set}" ]; then
      fail "core/src/$platform/$base is not in the table of docs/architecture.md"
      continue
    fi
    while read -r included; do
      if [[ $included == !* ]]; then
        fail "core/src/$platform/$base includes ${included#!}, which is another platform's"
        continue
      fi
      [ -f "$root/core/src/$platform/$included" ] || continue  # beyond the folder
      [ "$included" = "$stem.h" ] && continue                  # its own header
      target=${included%.h}
      [ -n "${rank[$target]+set}" ] || target=$included
      [ -n "${rank[$target]+set}" ] || continue  # reported above as missing from the table
      # Down the table; the platform's own headers of one row may include
      # each other.
      if [ "${rank[$target]}" -lt "${rank[$own]}" ] ||
        { [ "${rank[$target]}" -eq "${rank[$own]}" ] && [[ $own != *.h ]]; }; then
        fail "core/src/$platform/$base includes $included, which stands above it"
      fi
    done < <(own_includes "$platform" "$file")
  done
done

# The declarations of each concern's two headers, in shared words
# (tests/declarations.py), differ only where the table of what stays
# different names them, and every name there still differs.
declare -A allowed=()
while IFS= read -r name; do allowed[$name]=1; done < <(
  sed -n '/^### What stays different/,/^##/p' "$root/docs/architecture.md" |
    grep '^| `' | cut -d'|' -f2 | tr -d '`' | sed 's/^ *//; s/ *$//')
[ ${#allowed[@]} -gt 0 ] || fail "docs/architecture.md has no table of what stays different"
declare -A used=()
for name in "${!rank[@]}"; do
  [[ $name == *.h ]] && continue
  [ -f "$root/core/src/posix/$name.h" ] && [ -f "$root/core/src/win32/$name.h" ] || continue
  if [ -n "${allowed[$name]+set}" ]; then
    used[$name]=1
    continue
  fi
  while IFS= read -r line; do
    side=${line:0:1}
    declaration=${line:2}
    qualified=$(sed -E 's/^(function|type) ([A-Za-z_:~0-9]+).*/\2/' <<<"$declaration")
    if [ -n "${allowed[$qualified]+set}" ]; then
      used[$qualified]=1
      continue
    fi
    where=posix
    [ "$side" = ">" ] && where=win32
    fail "core/src/$where/$name.h alone declares: $declaration"
  done < <(diff <(python3 "$root/tests/declarations.py" "$root/core/src/posix/$name.h" | sort) \
    <(python3 "$root/tests/declarations.py" "$root/core/src/win32/$name.h" | sort) | grep '^[<>]')
done
for name in "${!allowed[@]}"; do
  [ -n "${used[$name]+set}" ] || fail "docs/architecture.md says $name differs between the platforms; it does not"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures places differ from the table in docs/architecture.md"
  exit 1
fi
echo "both platforms as the table says: ${#rows[@]} rows"
