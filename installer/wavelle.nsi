; The Wavelle setup: wavelle-2.00-setup.exe with both builds of the screen saver. On 64-bit
; Windows the x64 build goes into the real System32 (file-system redirection off), on 32-bit
; Windows the x86 build into System32. It offers to make Wavelle the current screen saver and
; registers an uninstaller under Add/Remove Programs, which takes away every file and key that
; setup or the saver added and gives back the screen saver that was current before.
;
;   makensis -DX86_SCR=... -DX64_SCR=... -DX86_KB=... -DX64_KB=... -DVERSION=2.00
;            -DVERSION_QUAD=2.0.0.0 -DCOPYRIGHT=... [-DSIGN_COMMAND=...] -DICON=... -DOUTFILE=...
;            wavelle.nsi
; installer/build.sh passes them all: the builds' sizes in KB, the version and copyright read
; from the savers' version resource, and the command that signs the uninstaller when signing.
;
; Command line of the setup: /S runs it silently; /SETSAVER makes Wavelle the current screen
; saver (in a silent run only then; otherwise the choice is offered, ticked). /D=DIR chooses the
; folder of the uninstaller. The uninstaller takes /S too.

Unicode true
SetCompressor /SOLID lzma

!include LogicLib.nsh
!include FileFunc.nsh
!include x64.nsh
!include MUI2.nsh

!ifndef VERSION | VERSION_QUAD | COPYRIGHT
    !error "VERSION, VERSION_QUAD and COPYRIGHT come from the savers: build with installer/build.sh"
!endif
!define PRODUCT "Wavelle"
!define PUBLISHER "Orvanta"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Wavelle"
!define SETTINGS_KEY "Software\Orvanta\Wavelle"
!define SETUP_KEY "Software\Orvanta\Wavelle\Setup"
!define DESKTOP_KEY "Control Panel\Desktop"
!define SAVER_FILE "wavelle.scr"
!define UNINSTALLER "uninstall.exe"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel admin
InstallDir "$PROGRAMFILES\${PUBLISHER}\${PRODUCT}"
BrandingText "${PUBLISHER} ${PRODUCT} ${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; The setup's own version resource, with the savers' version.
VIProductVersion "${VERSION_QUAD}"
VIFileVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "${COPYRIGHT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION_QUAD}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION_QUAD}"

!ifdef SIGN_COMMAND
    ; The uninstaller is signed before it is packed into the setup.
    !uninstfinalize '${SIGN_COMMAND} "%1"' = 0
!endif

Section "Wavelle screen saver" SecSaver
    SectionIn RO
    SetOutPath "$SYSDIR"
    ${If} ${RunningX64}
        ${DisableX64FSRedirection}
        File "/oname=${SAVER_FILE}" "${X64_SCR}"
        ${GetSize} "$SYSDIR" "/M=${SAVER_FILE} /S=0K /G=0" $1 $2 $3
        ${EnableX64FSRedirection}
    ${Else}
        File "/oname=${SAVER_FILE}" "${X86_SCR}"
        ${GetSize} "$SYSDIR" "/M=${SAVER_FILE} /S=0K /G=0" $1 $2 $3
    ${EndIf}

    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"
    ${GetSize} "$INSTDIR" "/M=${UNINSTALLER} /S=0K /G=0" $4 $2 $3
    IntOp $1 $1 + $4

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${UNINSTALLER},0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Make Wavelle the current screen saver" SecCurrent
    ; The screen saver that was current is kept for the uninstaller, unless it is Wavelle
    ; already (a second setup must not make Wavelle its own predecessor).
    ClearErrors
    ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ${If} ${Errors}
        WriteRegDWORD HKCU "${SETUP_KEY}" "HadScreenSaver" 0
        DeleteRegValue HKCU "${SETUP_KEY}" "PreviousScreenSaver"
    ${ElseIf} $0 != "$SYSDIR\${SAVER_FILE}"
        WriteRegDWORD HKCU "${SETUP_KEY}" "HadScreenSaver" 1
        WriteRegStr HKCU "${SETUP_KEY}" "PreviousScreenSaver" $0
    ${EndIf}
    WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "$SYSDIR\${SAVER_FILE}"
SectionEnd

Function .onInit
    ; The space needed is that of the one build this system takes (the section holds both).
    ${If} ${RunningX64}
        SetRegView 64
        StrCpy $INSTDIR "$PROGRAMFILES64\${PUBLISHER}\${PRODUCT}"
        SectionSetSize ${SecSaver} ${X64_KB}
    ${Else}
        SectionSetSize ${SecSaver} ${X86_KB}
    ${EndIf}
    ${If} ${Silent}
        ${GetParameters} $0
        ClearErrors
        ${GetOptions} $0 "/SETSAVER" $1
        ${If} ${Errors}
            !insertmacro UnselectSection ${SecCurrent}
        ${EndIf}
    ${EndIf}
FunctionEnd

Function un.onInit
    ${If} ${RunningX64}
        SetRegView 64
    ${EndIf}
FunctionEnd

Section "Uninstall"
    ; Wavelle current: the screen saver from before comes back (or none, when there was none).
    ClearErrors
    ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ${IfNot} ${Errors}
    ${AndIf} $0 == "$SYSDIR\${SAVER_FILE}"
        ClearErrors
        ReadRegDWORD $1 HKCU "${SETUP_KEY}" "HadScreenSaver"
        ReadRegStr $2 HKCU "${SETUP_KEY}" "PreviousScreenSaver"
        ${If} $1 == 1
        ${AndIfNot} ${Errors}
            WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" $2
        ${Else}
            DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
        ${EndIf}
    ${EndIf}

    ${If} ${RunningX64}
        ${DisableX64FSRedirection}
        Delete "$SYSDIR\${SAVER_FILE}"
        ${EnableX64FSRedirection}
    ${Else}
        Delete "$SYSDIR\${SAVER_FILE}"
    ${EndIf}
    Delete "$INSTDIR\${UNINSTALLER}"
    RMDir "$INSTDIR"
    RMDir "$INSTDIR\.."

    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    ; The saver's settings and run time, and what setup kept.
    DeleteRegKey HKCU "${SETTINGS_KEY}"
    DeleteRegKey /ifempty HKCU "Software\${PUBLISHER}"
SectionEnd
