; SPDX-License-Identifier: MIT
; The 64-bit KABO installer: the five programs, README.txt and LICENSE.txt
; in Program Files\KABO, a Start menu entry for the dialog program, the
; dialog program under "Open with" for bitmaps and melodies, and an
; uninstaller in Apps & features (Add/Remove Programs). /S installs and
; uninstalls without asking.
;   makensis -DVERSION=V -DFILES=FOLDER -DICON=ICO -DOUTFILE=SETUP kabo.nsi
Unicode true
Target amd64-unicode
!include "FileFunc.nsh"
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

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

Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "KABO"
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
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  Delete "$INSTDIR\kabo-en.exe"
  Delete "$INSTDIR\bmpkabo.exe"
  Delete "$INSTDIR\midikabo.exe"
  Delete "$INSTDIR\bmpkabo_silent.exe"
  Delete "$INSTDIR\midikabo_silent.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  ; Only an empty folder goes: what the user put there stays.
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\KABO - EN.lnk"
  DeleteRegKey HKLM "${OPEN_WITH}"
  DeleteRegKey HKLM "Software\Classes\.bmp\OpenWithList\kabo-en.exe"
  DeleteRegKey HKLM "Software\Classes\.mid\OpenWithList\kabo-en.exe"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
