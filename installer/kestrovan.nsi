; The suite's Windows installer. Built by installer/make_release.sh, which
; passes DIST (the folder of what ships), FILES (the generated list of those
; files), CLOSER (close_programs.exe), ICON and OUTFILE:
;   makensis -DDIST=... -DFILES=... -DCLOSER=... -DICON=... -DOUTFILE=... kestrovan.nsi
; Command line of the installer: /S silent, /NOAUTORUN leaves "Start with
; Windows" off, /D=folder. Of the uninstaller: /S, /REMOVESETTINGS.

Unicode true
Target amd64-unicode          ; the 32-bit stub does not run on 64-bit-only systems
SetCompressor /SOLID lzma
RequestExecutionLevel admin   ; Program Files, the machine-wide uninstall entry

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WinMessages.nsh
!include Sections.nsh
!include "close_programs.nsh"

; The installer carries the panel's version, read from its version resource.
!getdllversion "${DIST}/Mirvale.exe" PANEL_V_
!define VERSION "${PANEL_V_1}.${PANEL_V_2}"
!define PRODUCT "Kestrovan"
!define PUBLISHER "Dravenor"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kestrovan"
!define SETTINGS_KEY "Software\Dravenor\Mirvale"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Dravenor\Kestrovan"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PUBLISHER} ${PRODUCT} ${VERSION}"
VIProductVersion "${PANEL_V_1}.${PANEL_V_2}.${PANEL_V_3}.${PANEL_V_4}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright Dravenor"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
; The suite's own pictures (tools/skingen/parts/installer.sh), not the stock ones.
!define MUI_HEADERIMAGE
!define MUI_HEADERIMAGE_BITMAP "${__FILEDIR__}\header.bmp"
!define MUI_HEADERIMAGE_UNBITMAP "${__FILEDIR__}\header.bmp"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${__FILEDIR__}\wizard.bmp"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${__FILEDIR__}\wizard.bmp"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\Mirvale.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Kestrovan"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

!include "${FILES}"   ; INSTALL_FILES and REMOVE_FILES
!insertmacro DEFINE_CLOSE_PROGRAMS ""
!insertmacro DEFINE_CLOSE_PROGRAMS "un."

Section "Kestrovan programs" SecPrograms
  SectionIn RO
  SetShellVarContext all
  Call ClosePrograms
  ${If} $0 != "closed"
    SetErrorLevel 2
    Abort "Kestrovan programs are still running."
  ${EndIf}

  !insertmacro INSTALL_FILES
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  CreateDirectory "$SMPROGRAMS\Kestrovan"
  CreateShortcut "$SMPROGRAMS\Kestrovan\Kestrovan.lnk" "$INSTDIR\Mirvale.exe"
  !if /FileExists "${DIST}/zentrac.exe"
    CreateShortcut "$SMPROGRAMS\Kestrovan\zentrac overclock scanner.lnk" "$INSTDIR\zentrac.exe"
  !endif
  !if /FileExists "${DIST}/Halvex.exe"
    CreateShortcut "$SMPROGRAMS\Kestrovan\Halvex lighting firmware update.lnk" "$INSTDIR\Halvex.exe"
  !endif
  !if /FileExists "${DIST}/Tessaro.exe"
    CreateShortcut "$SMPROGRAMS\Kestrovan\Tessaro video BIOS saver.lnk" "$INSTDIR\Tessaro.exe"
  !endif
  CreateShortcut "$SMPROGRAMS\Kestrovan\Uninstall Kestrovan.lnk" "$INSTDIR\Uninstall.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Mirvale.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $1 $2 $3
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $1
  ; The uninstaller's note of the user's choice has done its work (.onInit).
  DeleteRegValue HKCU "${SETTINGS_KEY}" "AutorunBeforeUninstall"
SectionEnd

Section "Start with Windows" SecAutorun
  ; The panel registers its own logon task (highest rights) and records the
  ; choice in its settings; the installer runs elevated, as that needs.
  ExecWait '"$INSTDIR\Mirvale.exe" /INSTALL' $0
  ${If} $0 != 0
    DetailPrint "Start with Windows could not be set up (code $0)."
    MessageBox MB_OK|MB_ICONEXCLAMATION \
      "Kestrovan could not register itself to start with Windows (code $0).$\r$\nYou can turn it on later on the panel's settings page." /SD IDOK
  ${EndIf}
SectionEnd

Function .onInit
  ; A user who turned autorun off in the panel keeps it off on an upgrade.
  ; After an uninstall "Autorun" is 0 whatever the user chose (the panel's
  ; "/UNINSTALL" removed the task): the uninstaller noted the choice before.
  ReadRegStr $0 HKCU "${SETTINGS_KEY}" "AutorunBeforeUninstall"
  ${If} $0 == ""
    ReadRegStr $0 HKCU "${SETTINGS_KEY}" "Autorun"
  ${EndIf}
  ${GetParameters} $1
  ClearErrors
  ${GetOptions} $1 "/NOAUTORUN" $2
  ${IfNot} ${Errors}
  ${OrIf} $0 == "0"
    !insertmacro UnselectSection ${SecAutorun}
  ${EndIf}
FunctionEnd

Section "un.Kestrovan programs" UnSecPrograms
  SectionIn RO
  SetShellVarContext all
  Call un.ClosePrograms
  ${If} $0 != "closed"
    SetErrorLevel 2
    Abort "Kestrovan programs are still running."
  ${EndIf}
  ; The panel removes its logon task and records autorun as off; the user's
  ; own choice is kept aside for a later install to offer again.
  ReadRegStr $R0 HKCU "${SETTINGS_KEY}" "Autorun"
  IfFileExists "$INSTDIR\Mirvale.exe" 0 +2
    ExecWait '"$INSTDIR\Mirvale.exe" /UNINSTALL'
  ${If} $R0 != ""
    WriteRegStr HKCU "${SETTINGS_KEY}" "AutorunBeforeUninstall" $R0
  ${EndIf}

  Delete "$SMPROGRAMS\Kestrovan\Kestrovan.lnk"
  Delete "$SMPROGRAMS\Kestrovan\zentrac overclock scanner.lnk"
  Delete "$SMPROGRAMS\Kestrovan\Halvex lighting firmware update.lnk"
  Delete "$SMPROGRAMS\Kestrovan\Tessaro video BIOS saver.lnk"
  Delete "$SMPROGRAMS\Kestrovan\Uninstall Kestrovan.lnk"
  RMDir "$SMPROGRAMS\Kestrovan"

  ; Only what was installed: anything the user put here stays.
  !insertmacro REMOVE_FILES
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  RMDir "$PROGRAMFILES64\Dravenor"   ; the maker's folder, when nothing else is in it
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

Section /o "un.Remove my settings and profiles" UnSecSettings
  DeleteRegKey HKCU "${SETTINGS_KEY}"
  DeleteRegKey /ifempty HKCU "Software\Dravenor"
SectionEnd

Function un.onInit
  ${GetParameters} $1
  ClearErrors
  ${GetOptions} $1 "/REMOVESETTINGS" $2
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${UnSecSettings}
  ${EndIf}
FunctionEnd
