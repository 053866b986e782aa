#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails every file call that the Windows converter makes, in turn, once per
# occurrence and with each error the platform documents for that call, and
# then from each occurrence on with the first of those errors (a fault that
# persists: a full disk, a call the file system refuses), under Wine, and
# checks after every run that the conversion kept the promises of
# tests/harness/promises.sh. The one exception is stated where it is made: a
# rewrite in place that fails after its first byte is written.
#
# usage: fault_sweep.sh WITH_FAULTS_EXE KABO_FAULTS_DLL BMPKABO_EXE
set -euo pipefail
. "$(dirname "$0")/fault_scratch.sh"

# The documented errors of each call (winerror.h numbers): access denied 5,
# sharing 32, lock 33, disk full 112 and 39, I/O device 1117, invalid
# handle 6, invalid parameter 87, not enough memory 8, path not found 3,
# already exists 183, not same device 17, name too long 206, an unexpected
# network error 59, and
# ReplaceFileW's own 1175, 1176 and 1177.
declare -A errors=(
  [CreateFileW]="5 32 112 3"
  [ReadFile]="1117 33"
  [WriteFile]="112 39 1117 33"
  [SetFilePointerEx]="87"
  [SetEndOfFile]="112 5 1224"
  [FlushFileBuffers]="1117 112"
  [GetFileType]="6"
  [GetFileInformationByHandle]="6 5"
  [GetFileInformationByHandleEx]="6 87"
  [SetFileInformationByHandle]="5 87 112"
  [GetFinalPathNameByHandleW]="3 8"
  [ReplaceFileW]="1175 1176 1177 32 5"
  [MoveFileExW]="5 32 183 17"
  [DeleteFileW]="5 32"
  [SetFileAttributesW]="5"
  [SetFileTime]="5"
  [GetFileSizeEx]="6"
  [GetFullPathNameW]="206"
  [FindFirstFileExW]="5 3"
  [FindNextFileW]="5 59"
)

# The folder as it was, a new destination absent; an I/O error while
# rewriting in place after the first byte is not foreseeable.
old_destination_kept() {
  diff -r "$work/case" "$work/old" >/dev/null || { [[ $scenario = held_* ]] && [ "$writing" = 1 ]; }
}

sweep() {  # sweep SCENARIO: one run per fault point
  local scenario=$1
  prepare "$scenario"
  local before
  before=$(listing)
  rm -f "$work/trace"
  if ! convert KABO_FAULT_TRACE='trace'; then
    echo "FAULT $scenario: fails without a fault: $(cat "$work/out")"
    injected=$((injected + 1))
    return
  fi
  written "$work/reference"
  local after
  after=$(listing)
  # The occurrences of each call, and whether the destination has had its
  # first byte written in place at that point.
  local points
  points=$(awk '{ call = $1; n[call]++; print call, n[call], writing + 0
                  about = tolower(substr($0, length(call) + 2))
                  if (call == "WriteFile" && about ~ /\\case\\ring\.pdb$/) writing = 1 }' "$work/trace")
  local call occurrence writing error status
  while read -r call occurrence writing; do
    for error in ${errors[$call]:-}; do
      prepare "$scenario"
      status=0
      convert KABO_FAULT="$call:$occurrence:$error" || status=$?
      judge "$scenario: $call #$occurrence error $error" "$status"
    done
    error=${errors[$call]:-}
    for error in ${error%% *}; do
      prepare "$scenario"
      status=0
      convert KABO_FAULT="$call:$occurrence+:$error" || status=$?
      judge "$scenario: $call from #$occurrence on, error $error" "$status"
    done
  done <<<"$points"
}

for scenario in new replace case_twin held_growing held_shrinking held_sharing_delete; do
  sweep "$scenario"
done
sweep_result "Windows fault sweep"
