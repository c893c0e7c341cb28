; The ZUNK! installer for Windows, made by scripts/windows with NSIS's makensis:
;   makensis -DVERSION=1.1.0 -DSTAGE=zip/ZUNK -DICON=icons/zunk.ico -DOUTFILE=ZUNK-1.1.0-setup.exe installer.nsi
; STAGE is the zip's folder (the programs, the demo disk, README, credits and licences), installed as
; it is. For the user alone (the default; /CurrentUser) in the user's own programs folder, or for
; everyone (/AllUsers, administrators) in Program Files; /S asks nothing. It adds a Start menu
; entry, the .znk file type opening in zunk.exe with the record icon, and the entry in Windows'
; list of programs, whose uninstaller removes all of that again. The user's settings
; (%APPDATA%\zunk) stay, unless the uninstaller is asked (/REMOVESETTINGS, or Yes to its question).
; A 64-bit installer for the 64-bit programs (it runs where they run).
Target amd64-unicode
!define NAME "ZUNK!"
!define KEY "ZUNK"
!define PACKAGE_TYPE "ZUNK.Package"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${KEY}"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_DEFAULT_CURRENTUSER
!define MULTIUSER_INSTALLMODE_INSTDIR "${KEY}"
!define MULTIUSER_USE_PROGRAMFILES64
!include MultiUser.nsh
!include MUI2.nsh
!include FileFunc.nsh

Name "${NAME} ${VERSION}"
OutFile "${OUTFILE}"
SetCompressor /SOLID lzma
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${NAME}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${NAME} ${VERSION} setup"
VIAddVersionKey "LegalCopyright" "GNU General Public License, version 2 or later"

!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\zunk.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  !insertmacro MULTIUSER_INIT
FunctionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section "Install"
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; Started from the menu, the player's working folder is its own, which has no packages: it plays
  ; the demo disk beside it.
  CreateShortCut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\zunk.exe" "" "$INSTDIR\zunk.exe" 0

  ; SHCTX is the user's classes or the machine's, as the install mode chose.
  WriteRegStr SHCTX "Software\Classes\.znk" "" "${PACKAGE_TYPE}"
  WriteRegStr SHCTX "Software\Classes\.znk\OpenWithProgids" "${PACKAGE_TYPE}" ""
  WriteRegStr SHCTX "Software\Classes\${PACKAGE_TYPE}" "" "ZUNK! package"
  WriteRegStr SHCTX "Software\Classes\${PACKAGE_TYPE}\DefaultIcon" "" "$INSTDIR\zunk.exe,0"
  WriteRegStr SHCTX "Software\Classes\${PACKAGE_TYPE}\shell\open\command" "" '"$INSTDIR\zunk.exe" "%1"'

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "The ZUNK! team"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zunk.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
  ; Explorer shows the new file type's icon at once.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
  ; What the installer put there, by name: a folder chosen by the user may hold other things.
  Delete "$INSTDIR\zunk.exe"
  Delete "$INSTDIR\znk.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\CREDITS.md"
  RMDir /r "$INSTDIR\LICENSES"
  RMDir /r "$INSTDIR\demo-disk"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${NAME}.lnk"

  ; The file type, unless another program has taken .znk since.
  ReadRegStr $0 SHCTX "Software\Classes\.znk" ""
  ${If} $0 == "${PACKAGE_TYPE}"
    DeleteRegValue SHCTX "Software\Classes\.znk" ""
  ${EndIf}
  DeleteRegValue SHCTX "Software\Classes\.znk\OpenWithProgids" "${PACKAGE_TYPE}"
  DeleteRegKey /ifempty SHCTX "Software\Classes\.znk\OpenWithProgids"
  DeleteRegKey /ifempty SHCTX "Software\Classes\.znk"
  DeleteRegKey SHCTX "Software\Classes\${PACKAGE_TYPE}"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  ; The settings are the user's own: removed only when asked.
  ${GetParameters} $1
  ClearErrors
  ${GetOptions} $1 "/REMOVESETTINGS" $2
  ${If} ${Errors}
    MessageBox MB_YESNO|MB_DEFBUTTON2|MB_ICONQUESTION "Remove your ZUNK! settings (%APPDATA%\zunk) too?" /SD IDNO IDNO keep
  ${EndIf}
  SetShellVarContext current
  Delete "$APPDATA\zunk\zunk.conf"
  RMDir "$APPDATA\zunk"
  keep:
SectionEnd
