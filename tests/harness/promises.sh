# SPDX-License-Identifier: MIT
# The promises a conversion keeps whatever call fails, checked in one place
# for the fault sweeps of every platform. Sourced, not run.
#
# broken_promises STATUS prints what one run of the converter broke, and
# nothing where it kept every promise (judge counts the runs):
#   - it ended of its own (a status below 125: no signal, no crash, no
#     starter that could not start it);
#   - with status 0, what it wrote is the whole database, but for its dates,
#     and the folder holds what a run without a fault left ($after);
#   - with any other status, the old destination is as it was (a new one
#     absent) and the folder holds what it held before ($before);
#   - at most one line on $work/out, nothing on $work/err, and the source
#     ($melody) as its copy in $work/melody-copy.
# The sweep defines:
#   listing               the folder as it is now, a name a line
#   written FILE          puts what the conversion wrote into FILE
#   old_destination_kept  true where the old destination (or its absence)
#                         is as it was, or its change is one the platform
#                         allows (it says which)
#   more_promises STATUS  (optional) prints what the platform's own
#                         promises found broken, a line each
# and keeps the run without a fault's database in $work/reference.

# The new database, less its three dates, which differ from run to run.
undated() { { head -c 36 "$1"; tail -c +49 "$1"; } 2>/dev/null; }

broken_promises() {
  local status=$1 found=()
  if [ "$status" -ge 125 ]; then
    found+=("died with status $status")
  elif [ "$status" -eq 0 ]; then
    written "$work/written"
    [ "$(undated "$work/written" | md5sum)" = "$(undated "$work/reference" | md5sum)" ] ||
      found+=("status 0 without the whole database")
    [ "$(listing)" = "$after" ] || found+=("folder holds $(listing | tr '\n' ' ')")
  else
    old_destination_kept || found+=("failed (status $status) and the destination changed")
    [ "$(listing)" = "$before" ] || found+=("folder holds $(listing | tr '\n' ' ')")
  fi
  if declare -F more_promises >/dev/null; then
    local line
    while IFS= read -r line; do [ -z "$line" ] || found+=("$line"); done < <(more_promises "$status")
  fi
  [ "$(wc -l <"$work/out")" -le 1 ] || found+=("more than one line")
  [ ! -s "$work/err" ] || found+=("standard error: $(head -c 200 "$work/err")")
  cmp -s "$melody" "$work/melody-copy" || found+=("the source changed")
  [ ${#found[@]} -gt 0 ] || return 0
  local text=${found[0]} more
  for more in "${found[@]:1}"; do text+="; $more"; done
  echo "$text"
}

# judge LABEL STATUS: counts one run with a fault in `injected`, and in
# `held` where it kept every promise; else says what it broke.
injected=0
held=0
judge() {
  local fault
  injected=$((injected + 1))
  fault=$(broken_promises "$2")
  if [ -n "$fault" ]; then
    echo "FAULT $1: $fault"
  else
    held=$((held + 1))
  fi
}

# sweep_result NAME: the counts, and success where every fault was held.
sweep_result() {
  echo "$1: $injected faults injected, $held held"
  [ "$injected" -gt 0 ] && [ "$held" -eq "$injected" ]
}
