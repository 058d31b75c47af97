; Glyphery's uninstaller for Windows, Uninstall.exe in the install folder: takes away what the
; installer (glyphery.nsi) put in place, and nothing else.
;
; A plain NSIS program, not NSIS's own kind of uninstaller: that one copies itself to %TEMP%,
; starts the copy and ends at once with 0, so a refusal never reached whoever ran it. This one
; does the work itself and ends with its own status: 0 when all is gone, 5 (ERROR_ACCESS_DENIED)
; when Glyphery is running and nothing was removed, 740 without administrator rights.
;
; makensis -DVERSION=1.0.0 -DICON=<glyphery.ico> -DOUTFILE=<Uninstall.exe> glyphery_uninstall.nsi
; /S removes it without a window.

Unicode true

!ifndef VERSION | ICON | OUTFILE
  !error "define VERSION, ICON and OUTFILE (makensis -DVERSION=1.0.0 -DICON=... -DOUTFILE=...)"
!endif
!searchparse /noerrors "${VERSION}" "" VERSION_MAJOR "." VERSION_MINOR "." VERSION_PATCH
!ifndef VERSION_MAJOR | VERSION_MINOR | VERSION_PATCH
  !error "VERSION must be MAJOR.MINOR.PATCH, not '${VERSION}'"
!endif

!define PRODUCT "Glyphery"
!define PUBLISHER "Glyphery developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define START_MENU_FOLDER "$SMPROGRAMS\${PRODUCT}"

!include LogicLib.nsh
!include FileFunc.nsh

Name "${PRODUCT} ${VERSION}"
Caption "${PRODUCT} ${VERSION} Uninstall"
OutFile "${OUTFILE}"
Icon "${ICON}"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
ManifestDPIAware true
ManifestSupportedOS all
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails nevershow
AutoCloseWindow true
Page instfiles

VIProductVersion "${VERSION_MAJOR}.${VERSION_MINOR}.${VERSION_PATCH}.0"
VIFileVersion "${VERSION_MAJOR}.${VERSION_MINOR}.${VERSION_PATCH}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} Uninstall"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) 2026 ${PUBLISHER}"
VIAddVersionKey /LANG=1033 "OriginalFilename" "Uninstall.exe"

Function .onInit
  ; Program Files, HKLM and the all-users Start menu need an administrator.
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "admin"
    MessageBox MB_OK|MB_ICONSTOP "Administrator rights are needed to remove ${PRODUCT}." /SD IDOK
    SetErrorLevel 740 ; ERROR_ELEVATION_REQUIRED
    Quit
  ${EndIf}
  SetShellVarContext all

  ; Started as "/cleanup=<folder>" by the uninstaller that has just removed everything else
  ; (below): a copy in the temporary folder that waits for that uninstaller to end, then
  ; deletes it and its folder, and itself at the next restart.
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/cleanup=" $R1
  ${IfNot} ${Errors}
    ; Up to 30 s.
    ${For} $R2 1 300
      Delete "$R1\Uninstall.exe"
      ${IfNot} ${FileExists} "$R1\Uninstall.exe"
        ${Break}
      ${EndIf}
      Sleep 100
    ${Next}
    RMDir "$R1"
    Delete /REBOOTOK "$EXEPATH"
    SetErrorLevel 0
    Quit
  ${EndIf}

  ; The folder this program is in is the installation it removes.
  StrCpy $INSTDIR "$EXEDIR"
  MessageBox MB_YESNO|MB_ICONQUESTION "Remove ${PRODUCT} from $INSTDIR?" /SD IDYES IDYES confirmed
  SetErrorLevel 1223 ; ERROR_CANCELLED
  Quit
  confirmed:
FunctionEnd

Section "Remove"
  ; A running Glyphery.exe cannot be removed: say so, change nothing, and end with 5.
  ClearErrors
  Delete "$INSTDIR\Glyphery.exe"
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONSTOP "$INSTDIR\Glyphery.exe could not be removed. Close ${PRODUCT} and run the uninstaller again." /SD IDOK
    SetErrorLevel 5 ; ERROR_ACCESS_DENIED
    Quit
  ${EndIf}
  Delete "$INSTDIR\glyphery-list.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"

  ; This program cannot delete itself while it runs: a copy of it in the temporary folder does
  ; that, and removes the folder, once this one has ended (see /cleanup= above).
  GetTempFileName $0
  Delete "$0"
  StrCpy $0 "$0.exe"
  ClearErrors
  CopyFiles /SILENT "$EXEPATH" "$0"
  ${IfNot} ${Errors}
    Exec '"$0" /S /cleanup=$INSTDIR'
  ${Else}
    Delete /REBOOTOK "$INSTDIR\Uninstall.exe"
  ${EndIf}
  RMDir "$INSTDIR"

  Delete "${START_MENU_FOLDER}\${PRODUCT}.lnk"
  RMDir "${START_MENU_FOLDER}"

  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  SetErrorLevel 0
SectionEnd
