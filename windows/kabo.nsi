; SPDX-License-Identifier: MIT
; The 64-bit KABO installer: the five programs, README.txt and LICENSE.txt
; in Program Files\KABO, a Start menu entry for the dialog program, the
; dialog program under "Open with" for bitmaps and melodies, and an
; uninstaller in Apps & features (Add/Remove Programs). /S installs and
; uninstalls without asking. A program of KABO's that is running (or held
; open) is never skipped: the installer and the uninstaller say so and ask
; to close it, or, silent, end with status 2 having changed nothing; an
; uninstall that still cannot remove a program keeps the uninstaller and the
; Add/Remove Programs entry.
;   makensis -DVERSION=V -DFILES=FOLDER -DICON=ICO -DOUTFILE=SETUP kabo.nsi
Unicode true
Target amd64-unicode
!include "FileFunc.nsh"
!include "LogicLib.nsh"
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true
; A file that cannot be written ends the installation instead of being skipped.
AllowSkipFiles off

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\KABO"
!define OPEN_WITH "Software\Classes\Applications\kabo-en.exe"

Name "KABO ${VERSION}"
Caption "KABO ${VERSION} Setup"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$PROGRAMFILES64\KABO"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey "ProductName" "KABO"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "KABO ${VERSION} Setup"
VIAddVersionKey "CompanyName" "The KABO developers"
VIAddVersionKey "LegalCopyright" "Copyright (C) 2026 the KABO developers"

LicenseData "${FILES}\LICENSE.txt"
Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; Sets $R0 to `name` where $R0 is still "" and that program of KABO's in
; $INSTDIR cannot be opened for writing (it is running, or another program
; holds it).
!macro CHECK_PROGRAM_FREE name
  ${If} $R0 == ""
  ${AndIf} ${FileExists} "$INSTDIR\${name}"
    ClearErrors
    FileOpen $R1 "$INSTDIR\${name}" a
    ${If} ${Errors}
      StrCpy $R0 "${name}"
    ${Else}
      FileClose $R1
    ${EndIf}
  ${EndIf}
!macroend

; The two functions, for the installer and (un.) the uninstaller.
!macro IN_USE_FUNCTIONS un
; Sets $R0 to the first of KABO's programs that is in use, or "".
Function ${un}FindProgramInUse
  StrCpy $R0 ""
  !insertmacro CHECK_PROGRAM_FREE kabo-en.exe
  !insertmacro CHECK_PROGRAM_FREE bmpkabo.exe
  !insertmacro CHECK_PROGRAM_FREE midikabo.exe
  !insertmacro CHECK_PROGRAM_FREE bmpkabo_silent.exe
  !insertmacro CHECK_PROGRAM_FREE midikabo_silent.exe
FunctionEnd

; Waits until no program of KABO's is in use, asking the user to close it;
; silent, or where the user cancels, ends with status 2 and nothing changed.
Function ${un}EnsureProgramsFree
  retry:
    Call ${un}FindProgramInUse
    StrCmp $R0 "" free
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "$R0 is running or open in another program. Close it, then choose Retry." \
      /SD IDCANCEL IDRETRY retry
    DetailPrint "$R0 is in use: nothing was changed."
    SetErrorLevel 2
    Abort "$R0 is in use: nothing was changed."
  free:
FunctionEnd
!macroend
!insertmacro IN_USE_FUNCTIONS ""
!insertmacro IN_USE_FUNCTIONS "un."

; Before the first page, for the folder of an earlier installation; the
; sections ask again for the folder chosen.
Function .onInit
  SetRegView 64
  SetShellVarContext all
  Call EnsureProgramsFree
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
  Call un.EnsureProgramsFree
FunctionEnd

Section "KABO"
  Call EnsureProgramsFree
  SetOutPath "$INSTDIR"
  File "${FILES}\kabo-en.exe"
  File "${FILES}\bmpkabo.exe"
  File "${FILES}\midikabo.exe"
  File "${FILES}\bmpkabo_silent.exe"
  File "${FILES}\midikabo_silent.exe"
  File "${FILES}\README.txt"
  File "${FILES}\LICENSE.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortCut "$SMPROGRAMS\KABO - EN.lnk" "$INSTDIR\kabo-en.exe" "" "$INSTDIR\kabo-en.exe" 0 \
    SW_SHOWNORMAL "" "Convert a phone logo or ringtone"

  ; "Open with": the program and the file types it takes.
  WriteRegStr HKLM "${OPEN_WITH}" "FriendlyAppName" "KABO - EN"
  WriteRegStr HKLM "${OPEN_WITH}\shell\open\command" "" '"$INSTDIR\kabo-en.exe" "%1"'
  WriteRegStr HKLM "${OPEN_WITH}\SupportedTypes" ".bmp" ""
  WriteRegStr HKLM "${OPEN_WITH}\SupportedTypes" ".mid" ""
  WriteRegStr HKLM "Software\Classes\.bmp\OpenWithList\kabo-en.exe" "" ""
  WriteRegStr HKLM "Software\Classes\.mid\OpenWithList\kabo-en.exe" "" ""

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "KABO"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The KABO developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\kabo-en.exe",0'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  ; Run in place (_?=), so that the caller waits for the uninstall and gets
  ; its status, not that of a copy started in the temporary folder.
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Deletes a program of KABO's, adding its name to $R3 where it stays.
!macro REMOVE_PROGRAM name
  ClearErrors
  Delete "$INSTDIR\${name}"
  ${If} ${Errors}
    StrCpy $R3 "$R3 ${name}"
  ${EndIf}
!macroend

Section "Uninstall"
  Call un.EnsureProgramsFree
  ; The programs first: where one still cannot go, the uninstaller and the
  ; Add/Remove Programs entry stay, so that the uninstall can be run again.
  StrCpy $R3 ""
  !insertmacro REMOVE_PROGRAM kabo-en.exe
  !insertmacro REMOVE_PROGRAM bmpkabo.exe
  !insertmacro REMOVE_PROGRAM midikabo.exe
  !insertmacro REMOVE_PROGRAM bmpkabo_silent.exe
  !insertmacro REMOVE_PROGRAM midikabo_silent.exe
  StrCmp $R3 "" removed
    DetailPrint "Could not remove:$R3. Close it and uninstall again."
    SetErrorLevel 2
    Abort "Could not remove:$R3. Close it and uninstall again."
  removed:
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  ; Run in place (the quiet uninstall), the uninstaller cannot delete
  ; itself, nor its folder: both go at the next restart.
  Delete /REBOOTOK "$INSTDIR\uninstall.exe"
  ; Only an empty folder goes: what the user put there stays.
  RMDir /REBOOTOK "$INSTDIR"
  Delete "$SMPROGRAMS\KABO - EN.lnk"
  DeleteRegKey HKLM "${OPEN_WITH}"
  DeleteRegKey HKLM "Software\Classes\.bmp\OpenWithList\kabo-en.exe"
  DeleteRegKey HKLM "Software\Classes\.mid\OpenWithList\kabo-en.exe"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
