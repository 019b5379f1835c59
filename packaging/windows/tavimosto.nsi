; The per-user installer of Tavimosto: no administrator rights, the program in the user's own programs folder
; (%LOCALAPPDATA%\Programs\Tavimosto), a Start-menu shortcut and an uninstaller registered under the current
; user's Uninstall key. The user's data (%LOCALAPPDATA%\VedoRask) is never touched, neither by installing over
; an older version nor by uninstalling.
;
; Built by CMake's "installer" target, which passes VERSION, PUBLISHER, PROGRAM (the built tavimosto.exe),
; ICON, OUTFILE and, when it has it, QTBASE_NL (Qt's Dutch texts): makensis -DVERSION=... tavimosto.nsi

; A 64-bit installer for the 64-bit program (it also runs under a 64-bit Wine without its 32-bit part).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavimosto"
!define CLASSES "Software\Classes"
!define PROG_ID "Tavimosto.Document"

Name "Tavimosto ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Tavimosto"
BrandingText "Tavimosto ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1043 "ProductName" "Tavimosto"
VIAddVersionKey /LANG=1043 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1043 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1043 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1043 "LegalCopyright" "© ${PUBLISHER}"
VIAddVersionKey /LANG=1043 "FileDescription" "Tavimosto ${VERSION} installeren"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\tavimosto.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Dutch"

Function .onInit
    SetShellVarContext current
    ; Installing over an older version goes into the folder that version used.
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != ""
        StrCpy $INSTDIR $0
    ${EndIf}
FunctionEnd

Section "Tavimosto"
    SetOutPath "$INSTDIR"
    File "/oname=tavimosto.exe" "${PROGRAM}"
    !ifdef QTBASE_NL
        SetOutPath "$INSTDIR\translations"
        File "${QTBASE_NL}"
        SetOutPath "$INSTDIR"
    !endif
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\Tavimosto.lnk" "$INSTDIR\tavimosto.exe" "" "$INSTDIR\tavimosto.exe" 0

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Tavimosto"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tavimosto.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    IntFmt $0 "0x%08X" $0
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

; Removes an extension's key only while it still names our document type.
!macro REMOVE_EXTENSION extension
    ReadRegStr $0 HKCU "${CLASSES}\${extension}" ""
    ${If} $0 == "${PROG_ID}"
        DeleteRegKey HKCU "${CLASSES}\${extension}"
    ${EndIf}
!macroend

Section "Uninstall"
    SetShellVarContext current
    Delete "$INSTDIR\tavimosto.exe"
    Delete "$INSTDIR\uninstall.exe"
    Delete "$INSTDIR\translations\qtbase_nl.qm"
    RMDir "$INSTDIR\translations"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\Tavimosto.lnk"
    ; The document type keys the program writes at start-up.
    !insertmacro REMOVE_EXTENSION ".tavimosto"
    !insertmacro REMOVE_EXTENSION ".vedorask"
    DeleteRegKey HKCU "${CLASSES}\${PROG_ID}"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    ; Let Explorer know the file associations changed (SHCNE_ASSOCCHANGED).
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
