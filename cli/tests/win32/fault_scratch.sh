# SPDX-License-Identifier: MIT
# For the tests that run the Windows converter with kabo_faults.dll, sourced,
# not run: skips (status 77) where Wine is missing; makes the scratch folder
# $work, removed at exit, with the converter (as midikabo.exe), the starter
# and the DLL in it, and the melody ring.mid; defines the scenarios, which
# lay out $work/case afresh (the destination case\ring.pdb as it is before
# the conversion, and `hold` when another program holds it open meanwhile),
# and `convert`, which runs the converter in $work with the environment it
# is given.
#   . fault_scratch.sh WITH_FAULTS_EXE KABO_FAULTS_DLL BMPKABO_EXE
. "$(dirname "${BASH_SOURCE[0]}")/../../../tests/harness/promises.sh"
command -v wine >/dev/null || { echo "skipped: wine is not installed (Debian package wine)"; exit 77; }
export WINEDEBUG=-all LC_ALL=C.UTF-8
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$1" "$work/with_faults.exe"
cp "$2" "$work/kabo_faults.dll"
cp "$3" "$work/midikabo.exe"
melody="$work/ring.mid"
{ printf 'MThd\0\0\0\6\0\0\0\1\0\140MTrk'; head -c 3000 /dev/zero | tr '\0' 'k'; } >"$melody"
cp "$melody" "$work/melody-copy"

scenario_new() { :; }
scenario_replace() { printf 'an old database' >"$work/case/ring.pdb"; }
scenario_case_twin() {  # a folder that tells RING.PDB from ring.pdb, as every folder under Wine
  scenario_replace
  printf 'the other file' >"$work/case/RING.PDB"
}
# Another program holds it open, sharing reads and writes: written in place,
# once growing (the room reserved first) and once shrinking.
scenario_held_growing() {
  scenario_replace
  hold=(--hold 'case\ring.pdb' rw)
}
scenario_held_shrinking() {
  printf 'an old database that is longer than the new one: %04000d' 0 >"$work/case/ring.pdb"
  hold=(--hold 'case\ring.pdb' rw)
}
scenario_held_sharing_delete() {  # replaced while it is open
  scenario_replace
  hold=(--hold 'case\ring.pdb' rwd)
}

# prepare SCENARIO: lays it out, with a copy of the folder in $work/old.
prepare() {
  rm -rf "$work/case"
  mkdir "$work/case"
  hold=()
  "scenario_$1"
  rm -rf "$work/old"
  cp -a "$work/case" "$work/old"
}

listing() { (cd "$work/case" && find . | sort); }

# What the conversion wrote, for the promises' checks.
written() { cp "$work/case/ring.pdb" "$1"; }

convert() {  # convert [ENVIRONMENT...]: sets nothing; $work/out and $work/err get the output
  local status attempt
  # Wine under load sometimes fails to start a process at all; the starter
  # says so, and that is tried again: nothing of the converter ran.
  for attempt in 1 2 3; do
    status=0
    (cd "$work" && env "$@" wine with_faults.exe "${hold[@]}" kabo_faults.dll \
      midikabo.exe ring.mid 'case\ring.pdb' "Fault Sweep" >out 2>err) || status=$?
    # Wine 8's loader now and then dies in glibc's exit code on a loaded
    # machine ("Inconsistency detected by ld.so: dl-fini.c", status 127),
    # a fault of Wine's, after the program: the case is laid out as it was
    # and run again.
    if [ "$status" = 127 ] && grep -q '^Inconsistency detected by ld.so: dl-fini.c' "$work/err"; then
      echo "note: Wine's loader died at its exit (ld.so's dl-fini); the case was run again" >&2
      rm -rf "$work/case"
      cp -a "$work/old" "$work/case"
      continue
    fi
    [ "$status" = 125 ] && grep -q '^with_faults: cannot start the program' "$work/err" || break
  done
  return "$status"
}
