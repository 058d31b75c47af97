; Glyphery's installer for Windows: Glyphery.exe into Program Files, a Start menu shortcut, an
; entry in Add/Remove Programs and an uninstaller that takes all of it away again (its own
; program, made from glyphery_uninstall.nsi).
;
; makensis -DVERSION=1.0.0 -DFILES=<folder with Glyphery.exe, glyphery-list.exe, README.txt, LICENSE.txt>
;          -DUNINSTALLER=<Uninstall.exe> -DICON=<glyphery.ico> -DOUTFILE=<setup.exe> glyphery.nsi
; (cmake --build --preset windows --target glyphery_installer runs it with the build's files.)
; Both the installer and the uninstaller run without a window with /S.

Unicode true

!ifndef VERSION | FILES | UNINSTALLER | ICON | OUTFILE
  !error "define VERSION, FILES, UNINSTALLER, ICON and OUTFILE (makensis -DVERSION=1.0.0 -DFILES=... -DUNINSTALLER=... -DICON=... -DOUTFILE=...)"
!endif
!searchparse /noerrors "${VERSION}" "" VERSION_MAJOR "." VERSION_MINOR "." VERSION_PATCH
!ifndef VERSION_MAJOR | VERSION_MINOR | VERSION_PATCH
  !error "VERSION must be MAJOR.MINOR.PATCH, not '${VERSION}'"
!endif

!define PRODUCT "Glyphery"
!define PUBLISHER "Glyphery developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define START_MENU_FOLDER "$SMPROGRAMS\${PRODUCT}"

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
; A 32-bit program: on 64-bit Windows $PROGRAMFILES is "Program Files (x86)".
InstallDir "$PROGRAMFILES\${PRODUCT}"
; Installing again goes where the last installation went.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
ManifestDPIAware true
ManifestSupportedOS all
BrandingText "${PRODUCT} ${VERSION}"

!define MUI_ICON "${ICON}"
; NSIS keeps an uninstaller icon beside the installer's even without an uninstaller of its own
; kind; the same icon, so that the installer's icon is glyphery.ico exactly.
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
; The MIT licence asks for no agreement: the page shows it, Next goes on.
!define MUI_LICENSEPAGE_TEXT_TOP "${PRODUCT} is free software under the MIT licence:"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "Press Next to continue."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${FILES}/LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION_MAJOR}.${VERSION_MINOR}.${VERSION_PATCH}.0"
VIFileVersion "${VERSION_MAJOR}.${VERSION_MINOR}.${VERSION_PATCH}.0"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "Copyright (C) 2026 ${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "OriginalFilename" "${PRODUCT}-${VERSION}-setup.exe"

; Program Files, HKLM and the all-users Start menu need an administrator.
!macro RequireAdministrator
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "admin"
    MessageBox MB_OK|MB_ICONSTOP "Administrator rights are needed to install or remove ${PRODUCT}." /SD IDOK
    SetErrorLevel 740 ; ERROR_ELEVATION_REQUIRED
    Quit
  ${EndIf}
  SetShellVarContext all
!macroend

Function .onInit
  !insertmacro RequireAdministrator
FunctionEnd

Section "${PRODUCT}" SectionProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${FILES}/Glyphery.exe"
  File "${FILES}/glyphery-list.exe"
  File "${FILES}/README.txt"
  File "${FILES}/LICENSE.txt"
  File "/oname=Uninstall.exe" "${UNINSTALLER}"

  CreateDirectory "${START_MENU_FOLDER}"
  CreateShortcut "${START_MENU_FOLDER}\${PRODUCT}.lnk" "$INSTDIR\Glyphery.exe" "" \
    "$INSTDIR\Glyphery.exe" 0 SW_SHOWNORMAL "" \
    "Lists every character of a text with its code in the active ANSI code page"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Glyphery.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd
