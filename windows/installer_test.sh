#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installer in a Wine of its own (run through wine_display.sh): it is a
# 64-bit program; /S installs the five programs and the two texts into
# C:\Program Files\KABO, the Start menu entry, the "Open with" entries for
# .bmp and .mid and the entry in Add/Remove Programs; the installed
# converter works, and the installed dialog program starts as "Open with"
# starts it, with the file as its source; the uninstaller that entry names,
# with /S, removes all of it and leaves the registry keys of others alone.
# The same for one user (/CurrentUser): the local programs folder, keys
# under HKCU, the programs on the user's PATH and off it again, a PATH
# entry of another program kept; the machine's keys and PATH untouched.
# Where the build was signed, the installed uninstaller is signed too.
#   installer_test.sh SETUP_EXE FILES_FOLDER DRIVER_EXE EXAMPLES [CERTIFICATE]
set -euo pipefail
setup=$1
files=$(cd "$2" && pwd)
driver=$3
examples=$(cd "$4" && pwd)
certificate=${5:-}
fail() { echo "FAIL: $*"; exit 1; }

# The machine type in the PE header: 0x8664 for x86-64.
pe_at=$(od -An -tu4 -j60 -N4 "$setup" | tr -d ' ')
machine=$(od -An -tx2 -j$((pe_at + 4)) -N2 "$setup" | tr -d ' ')
[ "$machine" = 8664 ] || fail "the installer is not a 64-bit program (machine $machine)"

folder="$WINEPREFIX/drive_c/Program Files/KABO"
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/KABO - EN.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\KABO'
# value KEY NAME: the value's data; NAME "(Default)" for the key's own value.
value() {
  local which=(/v "$2")
  [ "$2" != "(Default)" ] || which=(/ve)
  wine reg query "$1" "${which[@]}" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}
has_key() { wine reg query "$1" >/dev/null 2>&1; }
# Someone else's "Open with" entry, which must outlive KABO's.
wine reg add 'HKLM\Software\Classes\.bmp\OpenWithList\mspaint.exe' /f >/dev/null 2>&1

system_environment='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'
system_path=$(value "$system_environment" Path)
status=0
wine "$setup" /S || status=$?
wineserver -w
[ "$status" = 0 ] || fail "the silent install ended with status $status"
[ "$(value "$system_environment" Path)" = "$system_path" ] || fail "an install for all users changed the machine's PATH"
for file in kabo-en.exe bmpkabo.exe midikabo.exe bmpkabo_silent.exe midikabo_silent.exe README.txt LICENSE.txt; do
  cmp -s "$files/$file" "$folder/$file" || fail "$file is not installed as built"
done
[ -e "$folder/uninstall.exe" ] || fail "no uninstaller"
[ -z "$certificate" ] || bash "$(dirname "$0")/verify_signature.sh" "$certificate" "$folder/uninstall.exe" ||
  fail "the installed uninstaller is not signed as the installer is"
[ -e "$shortcut" ] || fail "no Start menu entry"
tr -d '\0' <"$shortcut" | grep -a -q 'KABO\\kabo-en.exe' || fail "the Start menu entry does not start kabo-en.exe"
[ "$(value "$uninstall_key" DisplayName)" = KABO ] || fail "no KABO in Add/Remove Programs"
[ -n "$(value "$uninstall_key" DisplayVersion)" ] || fail "Add/Remove Programs shows no version"
size=$(value "$uninstall_key" EstimatedSize)
kib=$(du -sk --apparent-size "$folder" | cut -f1)
[ $((size)) -gt $((kib / 2)) ] && [ $((size)) -le $((kib * 2)) ] || fail "Add/Remove Programs shows $size KiB for $kib KiB"
for type in bmp mid; do
  has_key "HKLM\\Software\\Classes\\.$type\\OpenWithList\\kabo-en.exe" || fail "kabo-en is not under Open with for .$type"
done
command=$(value 'HKLM\Software\Classes\Applications\kabo-en.exe\shell\open\command' '(Default)')
[ "$command" = '"C:\Program Files\KABO\kabo-en.exe" "%1"' ] || fail "Open with runs '$command'"
(cd "$folder" && wine ./bmpkabo.exe >/dev/null) || fail "the installed converter does not run"
# What Explorer runs for "Open with": the command with the file for %1.
logo=$(winepath -w "$examples/logo.bmp" 2>/dev/null)
wine "C:\\Program Files\\KABO\\kabo-en.exe" "$logo" 2>/dev/null &
kabo_pid=$!
wine "$driver" wait "KABO - EN" || fail "the installed kabo-en.exe shows no window"
[ "$(wine "$driver" text "KABO - EN" 1002 | tr -d '\r')" = "$logo" ] || fail "Open with does not make the file the source"

# While it runs, nothing of KABO is replaced or removed and no run reports
# success: a silent upgrade and a silent uninstall end with status 2 having
# changed nothing (README.txt, which is not in use, marks that), and an
# interactive upgrade asks to close the program first.
printf 'marked' >>"$folder/README.txt"
marked=$(md5sum <"$folder/README.txt")
status=0
wine "$setup" /S || status=$?
[ "$status" = 2 ] || fail "a silent upgrade while kabo-en.exe runs ended with status $status, not 2"
[ "$(md5sum <"$folder/README.txt")" = "$marked" ] || fail "the refused upgrade changed README.txt"
caption="KABO $(basename "$setup" | sed 's/^kabo-\(.*\)-windows-x86_64-setup\.exe$/\1/') Setup"
wine "$setup" 2>/dev/null &
setup_pid=$!
wine "$driver" wait "$caption" || fail "an interactive upgrade while kabo-en.exe runs does not ask"
question=$(wine "$driver" text "$caption" 65535 | tr -d '\r')
[ "$question" = "kabo-en.exe is running or open in another program. Close it, then choose Retry." ] ||
  fail "the interactive upgrade asks '$question'"
wine "$driver" keys "$caption" escape
status=0
wait "$setup_pid" || status=$?
[ "$status" = 2 ] || fail "an interactive upgrade cancelled while kabo-en.exe runs ended with status $status"
[ "$(md5sum <"$folder/README.txt")" = "$marked" ] || fail "the cancelled upgrade changed README.txt"
quiet=$(value "$uninstall_key" QuietUninstallString)
[ "$quiet" = '"C:\Program Files\KABO\uninstall.exe" /S _?=C:\Program Files\KABO' ] ||
  fail "the quiet uninstall is '$quiet'"
status=0
wine "$driver" run "$quiet" || status=$?
[ "$status" = 2 ] || fail "a silent uninstall while kabo-en.exe runs ended with status $status, not 2: $(ls "$folder" | tr "\n" " ")"
for file in kabo-en.exe bmpkabo.exe uninstall.exe; do
  [ -e "$folder/$file" ] || fail "the refused uninstall removed $file"
done
has_key "$uninstall_key" || fail "the refused uninstall removed the Add/Remove Programs entry"
wine "$driver" close "KABO - EN"
wait "$kabo_pid" || fail "the installed kabo-en.exe did not end well"
echo "installed: $(cd "$folder" && ls | tr '\n' ' ')"

# README.txt held open without sharing, as an editor may hold it: a silent
# upgrade and a silent uninstall end with status 2, having changed nothing
# (a mark on midikabo_silent.exe, which an upgrade would replace first,
# shows that).
printf 'marked' >>"$folder/midikabo_silent.exe"
marked=$(md5sum <"$folder/midikabo_silent.exe")
readme='C:\Program Files\KABO\README.txt'
status=0
wine "$driver" hold "$readme" "\"$(winepath -w "$setup" 2>/dev/null)\" /S" || status=$?
[ "$status" = 2 ] || fail "a silent upgrade while README.txt is held ended with status $status, not 2"
[ "$(md5sum <"$folder/midikabo_silent.exe")" = "$marked" ] ||
  fail "the upgrade refused for a held README.txt replaced the programs"
status=0
wine "$driver" hold "$readme" "$(value "$uninstall_key" QuietUninstallString)" || status=$?
[ "$status" = 2 ] || fail "a silent uninstall while README.txt is held ended with status $status, not 2"
for file in kabo-en.exe bmpkabo.exe LICENSE.txt uninstall.exe; do
  [ -e "$folder/$file" ] || fail "the uninstall refused for a held README.txt removed $file"
done

# The quiet uninstall as deployment tools run it, waited for.
quiet=$(value "$uninstall_key" QuietUninstallString)
# Run in place, it could not delete itself: that waits for the restart,
# and its status says so (3010: done, a restart needed), whole as the
# driver prints it (Wine gives Linux its low byte).
status=$(wine "$driver" run "$quiet" | tr -d '\r' | sed -n 's/^status //p') || true
[ "$status" = 3010 ] || fail "the silent uninstall ended with status $status, not 3010"
[ "$(ls "$folder")" = uninstall.exe ] || fail "left in Program Files before the restart: $(ls "$folder")"
wineboot --restart
wineserver -w
[ ! -e "$folder" ] || fail "left in Program Files after the restart: $(ls "$folder")"
[ ! -e "$shortcut" ] || fail "the Start menu entry is left"
! has_key "$uninstall_key" || fail "KABO is left in Add/Remove Programs"
! has_key 'HKLM\Software\Classes\Applications\kabo-en.exe' || fail "the Open with program is left"
for type in bmp mid; do
  ! has_key "HKLM\\Software\\Classes\\.$type\\OpenWithList\\kabo-en.exe" || fail "the Open with entry for .$type is left"
done
has_key 'HKLM\Software\Classes\.bmp\OpenWithList\mspaint.exe' || fail "the uninstall took another program's entry"
echo "uninstalled: nothing of KABO left"

# For the current user alone, with another program's entry on its PATH.
wine reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d 'C:\Other Tools' /f >/dev/null 2>&1
local_programs=$(wine cmd /c 'echo %LOCALAPPDATA%' 2>/dev/null | tr -d '\r')\\Programs\\KABO
user_folder=$(winepath -u "$local_programs" 2>/dev/null)
user_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\KABO'
status=0
wine "$setup" /S /CurrentUser || status=$?
wineserver -w
[ "$status" = 0 ] || fail "the silent install for the current user ended with status $status"
for file in kabo-en.exe bmpkabo.exe midikabo.exe bmpkabo_silent.exe midikabo_silent.exe README.txt LICENSE.txt uninstall.exe; do
  [ -e "$user_folder/$file" ] || fail "$file is not in the user's programs folder $local_programs"
done
[ ! -e "$folder" ] || fail "an install for the current user wrote into Program Files"
! has_key "$uninstall_key" || fail "an install for the current user made an entry for all users"
[ "$(value "$user_key" DisplayName)" = KABO ] || fail "no KABO in the user's Add/Remove Programs"
has_key 'HKCU\Software\Classes\.bmp\OpenWithList\kabo-en.exe' || fail "kabo-en is not under the user's Open with for .bmp"
[ -e "$(winepath -u "$(wine cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')\\Microsoft\\Windows\\Start Menu\\Programs\\KABO - EN.lnk" 2>/dev/null)" ] ||
  fail "no Start menu entry for the user"
[ "$(value 'HKCU\Environment' Path)" = "C:\Other Tools;$local_programs" ] ||
  fail "the user's PATH is '$(value 'HKCU\Environment' Path)'"
[ "$(value "$system_environment" Path)" = "$system_path" ] || fail "an install for the current user changed the machine's PATH"
# A new command prompt finds the converter by its name.
scratch="$WINEPREFIX/drive_c/path-test"
mkdir -p "$scratch" && cp "$examples/ring.mid" "$scratch/"
(cd "$scratch" && wine cmd /c 'midikabo.exe ring.mid ring.pdb Ring' >/dev/null 2>&1) &&
  [ -s "$scratch/ring.pdb" ] || fail "midikabo.exe is not found on the user's PATH"
quiet=$(value "$user_key" QuietUninstallString)
status=$(wine "$driver" run "$quiet" | tr -d '\r' | sed -n 's/^status //p') || true
[ "$status" = 3010 ] || fail "the silent uninstall for the current user ended with status $status, not 3010"
[ "$(ls "$user_folder")" = uninstall.exe ] || fail "left in the user's programs folder: $(ls "$user_folder")"
[ "$(value 'HKCU\Environment' Path)" = 'C:\Other Tools' ] ||
  fail "the uninstall left the user's PATH as '$(value 'HKCU\Environment' Path)'"
! has_key "$user_key" || fail "KABO is left in the user's Add/Remove Programs"
! has_key 'HKCU\Software\Classes\Applications\kabo-en.exe' || fail "the user's Open with program is left"
echo "for the current user: installed in $local_programs, on PATH and off it again"
