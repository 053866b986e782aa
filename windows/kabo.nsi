; SPDX-License-Identifier: MIT
; The 64-bit KABO installer: the five programs, README.txt and LICENSE.txt
; for all users (in Program Files\KABO, keys under HKLM; administrator
; rights) or for the current user alone (in its local programs folder,
; %LOCALAPPDATA%\Programs\KABO, keys under HKCU; no administrator rights),
; chosen on a page or with /AllUsers or /CurrentUser; a Start menu entry for
; the dialog program, the dialog program under "Open with" for bitmaps and
; melodies, the console programs on PATH where asked (/AddToPath=yes|no; on
; by default for one user), and an uninstaller in Apps & features
; (Add/Remove Programs), which takes the PATH entry off again. /S installs
; and uninstalls without asking. A program of KABO's that is running (or held
; open) is never skipped: the installer and the uninstaller say so and ask
; to close it, or, silent, end with status 2 having changed nothing; an
; uninstall that still cannot remove a program keeps the uninstaller and the
; Add/Remove Programs entry.
;   makensis -DVERSION=V -DFILES=FOLDER -DICON=ICO -DOUTFILE=SETUP kabo.nsi
Unicode true
Target amd64-unicode
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "nsDialogs.nsh"
!include "WinMessages.nsh"
!include "WordFunc.nsh"
SetCompressor /SOLID lzma
; An administrator is asked to elevate (and may still choose one user); any
; other user runs as such and installs for itself.
RequestExecutionLevel highest
ManifestDPIAware true
; A file that cannot be written ends the installation instead of being skipped.
AllowSkipFiles off

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\KABO"
!define OPEN_WITH "Software\Classes\Applications\kabo-en.exe"
!define SYSTEM_ENVIRONMENT "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"

Var AllUsers      ; 1: for all users, 0: for the current user
Var AddToPath     ; 1: the installation folder goes on PATH
Var IsAdmin
Var ModePage.AllUsers
Var ModePage.CurrentUser
Var ModePage.Path

Name "KABO ${VERSION}"
Caption "KABO ${VERSION} Setup"
OutFile "${OUTFILE}"
!ifdef SIGN_UNINSTALLER
  ; The uninstaller is signed as the installer is, before it goes inside.
  !uninstfinalize '${SIGN_UNINSTALLER}'
!endif
Icon "${ICON}"
UninstallIcon "${ICON}"
; The folder follows the choice of users (ChooseMode); /D= sets another.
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
Page custom ModePage ModePageLeave
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; Sets $R0 to `name` where $R0 is still "" and that file of KABO's in
; $INSTDIR cannot be opened for writing (a program that is running, or any
; file another program holds).
!macro CHECK_FILE_FREE name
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
; Sets $R0 to the first file of KABO's that is in use, or "": every file
; the installer replaces or the uninstaller removes, checked before either
; changes anything. (The uninstaller, run in place, holds itself: it goes at
; the next restart.)
Function ${un}FindFileInUse
  StrCpy $R0 ""
  !insertmacro CHECK_FILE_FREE kabo-en.exe
  !insertmacro CHECK_FILE_FREE bmpkabo.exe
  !insertmacro CHECK_FILE_FREE midikabo.exe
  !insertmacro CHECK_FILE_FREE bmpkabo_silent.exe
  !insertmacro CHECK_FILE_FREE midikabo_silent.exe
  !insertmacro CHECK_FILE_FREE README.txt
  !insertmacro CHECK_FILE_FREE LICENSE.txt
  !if "${un}" == ""
    !insertmacro CHECK_FILE_FREE uninstall.exe
  !endif
FunctionEnd

; Waits until no file of KABO's is in use, asking the user to close it;
; silent, or where the user cancels, ends with status 2 and nothing changed.
Function ${un}EnsureFilesFree
  retry:
    Call ${un}FindFileInUse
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

;; Whose installation this is: sets SHCTX, the shell folders and, unless
; /D= named one, the folder, from $AllUsers.
!macro APPLY_MODE un
Function ${un}ApplyMode
  ${If} $AllUsers == 1
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
FunctionEnd
!macroend
!insertmacro APPLY_MODE ""
!insertmacro APPLY_MODE "un."

Var ChosenFolder  ; the folder /D= gave, else ""
Function DefaultFolder
  ${If} $ChosenFolder != ""
    StrCpy $INSTDIR $ChosenFolder
    Return
  ${EndIf}
  ; An earlier installation of the same kind keeps its folder.
  ReadRegStr $INSTDIR SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $INSTDIR == ""
    ${If} $AllUsers == 1
      StrCpy $INSTDIR "$PROGRAMFILES64\KABO"
    ${Else}
      StrCpy $INSTDIR "$LOCALAPPDATA\Programs\KABO"
    ${EndIf}
  ${EndIf}
FunctionEnd

; Before the first page: which kind of installation (/AllUsers, /CurrentUser,
; else that of an earlier installation, else all users for an administrator
; and the current user for anyone else) and whether PATH is changed, then the
; folder of an earlier installation, which the sections check again.
Function .onInit
  SetRegView 64
  StrCpy $ChosenFolder $INSTDIR
  UserInfo::GetAccountType
  Pop $0
  StrCpy $IsAdmin 0
  StrCmp $0 "Admin" 0 +2
    StrCpy $IsAdmin 1
  ${GetParameters} $R9
  ClearErrors
  ${GetOptions} $R9 "/AllUsers" $0
  ${IfNot} ${Errors}
    StrCpy $AllUsers 1
  ${Else}
    ClearErrors
    ${GetOptions} $R9 "/CurrentUser" $0
    ${IfNot} ${Errors}
      StrCpy $AllUsers 0
    ${Else}
      ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
      ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
      ${If} $0 != ""
        StrCpy $AllUsers 0
      ${ElseIf} $1 != ""
      ${OrIf} $IsAdmin == 1
        StrCpy $AllUsers 1
      ${Else}
        StrCpy $AllUsers 0
      ${EndIf}
    ${EndIf}
  ${EndIf}
  ${If} $AllUsers == 1
  ${AndIf} $IsAdmin != 1
    MessageBox MB_OK|MB_ICONSTOP "Installing KABO for all users needs administrator rights. \
      Run the installer as administrator, or install for yourself alone (/CurrentUser)." /SD IDOK
    SetErrorLevel 2
    Abort
  ${EndIf}
  ; PATH: on by default for one user, off for all (a machine-wide PATH is
  ; the administrator's to change); /AddToPath=yes or =no decides.
  StrCpy $AddToPath 1
  StrCmp $AllUsers 1 0 +2
    StrCpy $AddToPath 0
  ClearErrors
  ${GetOptions} $R9 "/AddToPath=" $0
  ${IfNot} ${Errors}
    StrCpy $AddToPath 0
    StrCmp $0 "yes" 0 +2
      StrCpy $AddToPath 1
  ${EndIf}
  Call ApplyMode
  Call DefaultFolder
  Call EnsureFilesFree
FunctionEnd

; The page of the choice: all users or only me, and PATH.
Function ModePage
  SendMessage $HWNDPARENT ${WM_SETTEXT} 0 "STR:KABO ${VERSION} Setup: Installation Type"
  ; The user's own folder, whatever the context is now.
  SetShellVarContext current
  StrCpy $R8 "$LOCALAPPDATA\Programs\KABO"
  Call ApplyMode
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 0 100% 20u "Install KABO for:"
  Pop $0
  ${NSD_CreateRadioButton} 10u 22u 100% 12u "&Anyone who uses this computer (needs administrator rights)"
  Pop $ModePage.AllUsers
  ${NSD_CreateRadioButton} 10u 38u 100% 12u "Only for &me ($R8)"
  Pop $ModePage.CurrentUser
  ${If} $IsAdmin != 1
    EnableWindow $ModePage.AllUsers 0
  ${EndIf}
  ${If} $AllUsers == 1
    ${NSD_Check} $ModePage.AllUsers
  ${Else}
    ${NSD_Check} $ModePage.CurrentUser
  ${EndIf}
  ${NSD_CreateCheckBox} 0 64u 100% 24u \
    "Put the console programs (bmpkabo.exe, midikabo.exe) on &PATH, so that a command prompt finds them"
  Pop $ModePage.Path
  ${If} $AddToPath == 1
    ${NSD_Check} $ModePage.Path
  ${EndIf}
  ${NSD_OnClick} $ModePage.AllUsers ModeClicked
  ${NSD_OnClick} $ModePage.CurrentUser ModeClicked
  nsDialogs::Show
FunctionEnd

; Another kind chosen: PATH as that kind has it by default.
Function ModeClicked
  Pop $0
  ${NSD_GetState} $ModePage.CurrentUser $0
  ${If} $0 == ${BST_CHECKED}
    ${NSD_Check} $ModePage.Path
  ${Else}
    ${NSD_Uncheck} $ModePage.Path
  ${EndIf}
FunctionEnd

Function ModePageLeave
  ${NSD_GetState} $ModePage.AllUsers $0
  StrCpy $1 0
  StrCmp $0 ${BST_CHECKED} 0 +2
    StrCpy $1 1
  ${If} $1 != $AllUsers
    StrCpy $AllUsers $1
    Call ApplyMode
    Call DefaultFolder
  ${EndIf}
  ${NSD_GetState} $ModePage.Path $0
  StrCpy $AddToPath 0
  StrCmp $0 ${BST_CHECKED} 0 +2
    StrCpy $AddToPath 1
FunctionEnd

; The uninstaller belongs to the installation whose entry names its folder:
; the current user's, else all users'.
Function un.onInit
  SetRegView 64
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  StrCpy $AllUsers 1
  StrCmp $0 $INSTDIR 0 +2
    StrCpy $AllUsers 0
  Call un.ApplyMode
  Call un.EnsureFilesFree
FunctionEnd

; PATH, as the environment key of SHCTX holds it: $R0 the key's root is
; chosen by $AllUsers. NSIS strings hold 1024 characters: a longer PATH is
; never rewritten (it would be cut), the user is told instead.
!macro PATH_FUNCTIONS un
Function ${un}ReadPath
  ${If} $AllUsers == 1
    ReadRegStr $R1 HKLM "${SYSTEM_ENVIRONMENT}" "Path"
  ${Else}
    ReadRegStr $R1 HKCU "Environment" "Path"
  ${EndIf}
  StrLen $R2 $R1
FunctionEnd

Function ${un}WritePath
  ${If} $AllUsers == 1
    WriteRegExpandStr HKLM "${SYSTEM_ENVIRONMENT}" "Path" $R1
  ${ElseIf} $R1 == ""
    DeleteRegValue HKCU "Environment" "Path"
  ${Else}
    WriteRegExpandStr HKCU "Environment" "Path" $R1
  ${EndIf}
  ; Programs started from now on see it.
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
FunctionEnd
!macroend
!insertmacro PATH_FUNCTIONS ""
!insertmacro PATH_FUNCTIONS "un."

Function AddFolderToPath
  Call ReadPath
  ; Room for the old PATH, a separator, the folder and the wrapping of the
  ; check below; a PATH that filled the string was cut when it was read.
  StrLen $R5 $INSTDIR
  IntOp $R5 $R5 + $R2
  IntOp $R5 $R5 + 4
  ${If} $R5 >= ${NSIS_MAX_STRLEN}
    DetailPrint "PATH is too long to change safely: add $INSTDIR to it yourself."
    MessageBox MB_OK|MB_ICONEXCLAMATION "PATH is too long to change safely; add $INSTDIR to it yourself." /SD IDOK
    Return
  ${EndIf}
  ; Already there (an earlier installation): nothing to add, nothing to take
  ; off later that was not ours.
  ${WordFind} ";$R1;" ";$INSTDIR;" "E+1{" $R3
  IfErrors 0 present
  ${If} $R1 == ""
    StrCpy $R1 "$INSTDIR"
  ${Else}
    StrCpy $R1 "$R1;$INSTDIR"
  ${EndIf}
  Call WritePath
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "PathEntry" "$INSTDIR"
  DetailPrint "Added $INSTDIR to PATH."
  Return
  present:
  DetailPrint "$INSTDIR is on PATH already."
FunctionEnd

Function un.RemoveFolderFromPath
  ReadRegStr $R4 SHCTX "${UNINSTALL_KEY}" "PathEntry"
  StrCmp $R4 "" done
  Call un.ReadPath
  IntOp $R5 $R2 + 4
  ${If} $R5 >= ${NSIS_MAX_STRLEN}
    DetailPrint "PATH is too long to change safely: take $R4 off it yourself."
    Goto done
  ${EndIf}
  ; Every entry that is the folder, whatever its case, and nothing else.
  ${WordReplace} ";$R1;" ";$R4;" ";" "+" $R1
  ${WordReplace} "$R1" ";;" ";" "+" $R1
  StrCpy $R1 $R1 "" 1
  StrCpy $R1 $R1 -1
  Call un.WritePath
  DetailPrint "Took $R4 off PATH."
  done:
FunctionEnd

Section "KABO"
  Call EnsureFilesFree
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
  WriteRegStr SHCTX "${OPEN_WITH}" "FriendlyAppName" "KABO - EN"
  WriteRegStr SHCTX "${OPEN_WITH}\shell\open\command" "" '"$INSTDIR\kabo-en.exe" "%1"'
  WriteRegStr SHCTX "${OPEN_WITH}\SupportedTypes" ".bmp" ""
  WriteRegStr SHCTX "${OPEN_WITH}\SupportedTypes" ".mid" ""
  WriteRegStr SHCTX "Software\Classes\.bmp\OpenWithList\kabo-en.exe" "" ""
  WriteRegStr SHCTX "Software\Classes\.mid\OpenWithList\kabo-en.exe" "" ""

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "KABO"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "The KABO developers"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\kabo-en.exe",0'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  ; Run in place (_?=), so that the caller waits for the uninstall and gets
  ; its status, not that of a copy started in the temporary folder.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
  ${If} $AddToPath == 1
    Call AddFolderToPath
  ${EndIf}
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
  Call un.EnsureFilesFree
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
  Call un.RemoveFolderFromPath
  DeleteRegKey SHCTX "${OPEN_WITH}"
  DeleteRegKey SHCTX "Software\Classes\.bmp\OpenWithList\kabo-en.exe"
  DeleteRegKey SHCTX "Software\Classes\.mid\OpenWithList\kabo-en.exe"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  ; Run in place, the uninstaller and its folder wait for the restart: the
  ; status says so, as deployment tools read it (3010, ERROR_SUCCESS_REBOOT_REQUIRED).
  ${If} ${RebootFlag}
    DetailPrint "The uninstaller and its folder go at the next restart."
    SetErrorLevel 3010
  ${EndIf}
SectionEnd
