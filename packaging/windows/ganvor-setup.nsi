; ganvor's setup for 64-bit Windows, built by scripts/windows with Debian's
; NSIS:
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.0 -DPROGRAMS=FOLDER -DICON=FILE
;            -DWELCOME=FILE -DMANIFESTS=FOLDER -DEXTENSIONS=FOLDER
;            -DOUTFILE=FILE ganvor-setup.nsi
; PROGRAMS holds ganvor.exe, ganvor-cli.exe and ganvor-host.exe; WELCOME is
; the picture of the first and last pages (164x314, BMP); MANIFESTS the
; browsers' host manifests in chromium/ and firefox/; EXTENSIONS the browser
; extension unpacked in chromium/ and firefox/.
;
; A seller's double-click installs for that user alone, without
; administrator rights, into the user's programs folder; run as
; administrator (or with /AllUsers) it installs for every user of the
; machine into Program Files, and /CurrentUser asks for the user alone.
; /S installs silently, with the desktop shortcut; the uninstaller takes /S
; too and then keeps the seller's downloads and settings, unless told
; /RemoveDownloads or /RemoveSettings.

Unicode true
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel user
; A program that runs cannot be replaced: setup asks to retry or stops, and
; a silent one stops, rather than going on without it.
AllowSkipFiles off

!include MUI2.nsh
!include LogicLib.nsh
!include Sections.nsh
!include FileFunc.nsh
!include Integration.nsh

!define kEnglishName "Ganvor"
!define kChineseName "电商宝贝图下载"
!define kPublisher "Ganvor"
!define kUninstallKey "Software\Microsoft\Windows\CurrentVersion\Uninstall\Ganvor"
!define kSettingsKey "Software\Ganvor"
!define kSavedPageClass "Ganvor.SavedPage"
!define kHost "com.ganvor.host"
; The program leaves registering the host to setup while this file stands
; beside it.
!define kChromiumManifest "com.ganvor.host.chromium.json"
!define kFirefoxManifest "com.ganvor.host.firefox.json"
!define kDefaultDownloads "电商宝贝图"

Name "$(kName)"
OutFile "${OUTFILE}"
BrandingText "$(kName) ${VERSION}"

VIProductVersion "${VERSION}.0.0"
VIFileVersion "${VERSION}.0.0"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WELCOME}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\ganvor.exe"
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

; The first is the language of a system that speaks neither.
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "English"

LangString kName ${LANG_SIMPCHINESE} "${kChineseName}"
LangString kName ${LANG_ENGLISH} "${kEnglishName}"
LangString kComment ${LANG_SIMPCHINESE} "下载淘宝、天猫、1688 和拼多多宝贝的主图、属性图、详情图与属性文本"
LangString kComment ${LANG_ENGLISH} "Download a product's pictures and attributes from Taobao, Tmall, 1688 and Pinduoduo"
LangString kProgram ${LANG_SIMPCHINESE} "程序"
LangString kProgram ${LANG_ENGLISH} "The program"
LangString kDesktopShortcut ${LANG_SIMPCHINESE} "桌面快捷方式"
LangString kDesktopShortcut ${LANG_ENGLISH} "Desktop shortcut"
LangString kSavedPage ${LANG_SIMPCHINESE} "宝贝网页"
LangString kSavedPage ${LANG_ENGLISH} "Item page"
LangString kRemoveDownloads ${LANG_SIMPCHINESE} "删除下载的宝贝图片：文件夹"
LangString kRemoveDownloads ${LANG_ENGLISH} "Delete the downloaded items: the folder"
LangString kRemoveSettings ${LANG_SIMPCHINESE} "删除记住的下载目录与浏览器登录的选择"
LangString kRemoveSettings ${LANG_ENGLISH} "Delete the remembered download folder and the browser chosen for the login"
LangString kStillRunning ${LANG_SIMPCHINESE} "${kChineseName} 正在运行。请关闭它（以及浏览器）后重试。"
LangString kStillRunning ${LANG_ENGLISH} "${kEnglishName} is running. Close it (and the browser), then retry."
LangString kForAllUsers ${LANG_SIMPCHINESE} "为所有用户安装需要以管理员身份运行安装程序。"
LangString kForAllUsers ${LANG_ENGLISH} "Installing for all users needs the setup run as administrator."

!macro versionKeys language name
  VIAddVersionKey /LANG=${language} "ProductName" "${name}"
  VIAddVersionKey /LANG=${language} "CompanyName" "${kPublisher}"
  VIAddVersionKey /LANG=${language} "FileDescription" "${name} ${VERSION}"
  VIAddVersionKey /LANG=${language} "FileVersion" "${VERSION}"
  VIAddVersionKey /LANG=${language} "ProductVersion" "${VERSION}"
  VIAddVersionKey /LANG=${language} "LegalCopyright" "2026 Ganvor developers"
!macroend
!insertmacro versionKeys ${LANG_SIMPCHINESE} "${kChineseName}"
!insertmacro versionKeys ${LANG_ENGLISH} "${kEnglishName}"

; Each browser's key that names the host's manifest; Firefox's manifest
; differs from the Chromium family's.
!macro forEachBrowserKey command
  !insertmacro ${command} "Software\Google\Chrome" "${kChromiumManifest}"
  !insertmacro ${command} "Software\Chromium" "${kChromiumManifest}"
  !insertmacro ${command} "Software\Microsoft\Edge" "${kChromiumManifest}"
  !insertmacro ${command} "Software\Mozilla" "${kFirefoxManifest}"
!macroend
!macro nameHost browser manifest
  WriteRegStr SHCTX "${browser}\NativeMessagingHosts\${kHost}" "" "$INSTDIR\${manifest}"
!macroend
; The browser's own keys stay when the browser is installed; those setup
; made for a browser that is not go with ours.
!macro forgetHost browser manifest
  DeleteRegKey SHCTX "${browser}\NativeMessagingHosts\${kHost}"
  DeleteRegKey /ifempty SHCTX "${browser}\NativeMessagingHosts"
  DeleteRegKey /ifempty SHCTX "${browser}"
!macroend

; ganvor.exe among the programs that open a saved page, never its default.
!macro offerForPages extension
  WriteRegStr SHCTX "Software\Classes\${extension}\OpenWithProgids" "${kSavedPageClass}" ""
!macroend
!macro withdrawFromPages extension
  DeleteRegValue SHCTX "Software\Classes\${extension}\OpenWithProgids" "${kSavedPageClass}"
  DeleteRegKey /ifempty SHCTX "Software\Classes\${extension}\OpenWithProgids"
  DeleteRegKey /ifempty SHCTX "Software\Classes\${extension}"
!macroend

Var allUsers

Function .onInit
  StrCpy $allUsers 0
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 == "Admin"
    StrCpy $allUsers 1
  ${EndIf}
  ${GetParameters} $1
  ClearErrors
  ${GetOptions} $1 "/AllUsers" $2
  ${IfNot} ${Errors}
    StrCpy $allUsers 1
  ${EndIf}
  ClearErrors
  ${GetOptions} $1 "/CurrentUser" $2
  ${IfNot} ${Errors}
    StrCpy $allUsers 0
  ${EndIf}
  ${If} $allUsers == 1
    ${If} $0 != "Admin"
      MessageBox MB_OK|MB_ICONSTOP "$(kForAllUsers)" /SD IDOK
      Abort
    ${EndIf}
    SetShellVarContext all
    ${If} $INSTDIR == ""
      StrCpy $INSTDIR "$PROGRAMFILES64\Ganvor"
    ${EndIf}
  ${Else}
    SetShellVarContext current
    ${If} $INSTDIR == ""
      StrCpy $INSTDIR "$LOCALAPPDATA\Programs\Ganvor"
    ${EndIf}
  ${EndIf}
FunctionEnd

Section "$(kProgram)" programSection
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${PROGRAMS}\ganvor.exe"
  File "${PROGRAMS}\ganvor-cli.exe"
  File "${PROGRAMS}\ganvor-host.exe"
  File "/oname=${kChromiumManifest}" "${MANIFESTS}\chromium\com.ganvor.host.json"
  File "/oname=${kFirefoxManifest}" "${MANIFESTS}\firefox\com.ganvor.host.json"
  SetOutPath "$INSTDIR\browser-extension"
  File /r "${EXTENSIONS}\chromium"
  File /r "${EXTENSIONS}\firefox"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  SetOutPath "$INSTDIR"
  CreateShortcut "$SMPROGRAMS\$(kName).lnk" "$INSTDIR\ganvor.exe" "" "$INSTDIR\ganvor.exe" 0 SW_SHOWNORMAL "" \
    "$(kComment)"

  WriteRegStr SHCTX "Software\Classes\${kSavedPageClass}" "" "$(kSavedPage)"
  WriteRegStr SHCTX "Software\Classes\${kSavedPageClass}\DefaultIcon" "" "$INSTDIR\ganvor.exe,0"
  WriteRegStr SHCTX "Software\Classes\${kSavedPageClass}\shell\open\command" "" '"$INSTDIR\ganvor.exe" "%1"'
  !insertmacro offerForPages ".htm"
  !insertmacro offerForPages ".html"
  ${NotifyShell_AssocChanged}

  !insertmacro forEachBrowserKey nameHost

  WriteRegStr SHCTX "${kUninstallKey}" "DisplayName" "$(kName)"
  WriteRegStr SHCTX "${kUninstallKey}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${kUninstallKey}" "Publisher" "${kPublisher}"
  WriteRegStr SHCTX "${kUninstallKey}" "DisplayIcon" "$INSTDIR\ganvor.exe,0"
  WriteRegStr SHCTX "${kUninstallKey}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${kUninstallKey}" "URLInfoAbout" "https://www.ganvor.com/"
  WriteRegStr SHCTX "${kUninstallKey}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${kUninstallKey}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD SHCTX "${kUninstallKey}" "NoModify" 1
  WriteRegDWORD SHCTX "${kUninstallKey}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${kUninstallKey}" "EstimatedSize" $0
SectionEnd

Section "$(kDesktopShortcut)" desktopSection
  SetOutPath "$INSTDIR"
  CreateShortcut "$DESKTOP\$(kName).lnk" "$INSTDIR\ganvor.exe" "" "$INSTDIR\ganvor.exe" 0 SW_SHOWNORMAL "" \
    "$(kComment)"
SectionEnd

; The uninstaller

Var downloads

; The folder the seller's items went to, as the program finds it: the one
; remembered, else its default on the desktop. Offered for deletion only
; when the program, asked from the copy the uninstaller keeps of it, finds
; the folder there and holding none of the folders the seller keeps other
; things in (a drive's root, the profile, the desktop, the documents, ...).
Function un.findDownloads
  ReadRegStr $downloads HKCU "${kSettingsKey}" "downloadDirectory"
  ${If} $downloads == ""
    StrCpy $downloads "$DESKTOP\${kDefaultDownloads}"
  ${EndIf}
  nsExec::Exec '"$PLUGINSDIR\ganvor-cli.exe" --may-remove-downloads "$downloads"'
  Pop $0
  ${If} $0 != 0
    StrCpy $downloads ""
  ${EndIf}
FunctionEnd

; A program that runs cannot be deleted: the seller is asked to end it, and
; the uninstall stops, with everything in place, when they cannot (at once
; when silent), so that it can be run again.
!macro removeProgram program
  ${Do}
    ClearErrors
    Delete "$INSTDIR\${program}"
    ${IfNot} ${Errors}
      ${Break}
    ${EndIf}
    ${If} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(kStillRunning)" /SD IDCANCEL IDCANCEL`
      Abort "$(kStillRunning)"
    ${EndIf}
  ${Loop}
!macroend

Section "un.$(kProgram)" un.programSection
  SectionIn RO
  !insertmacro removeProgram ganvor.exe
  !insertmacro removeProgram ganvor-host.exe
  !insertmacro removeProgram ganvor-cli.exe
  Delete "$INSTDIR\${kChromiumManifest}"
  Delete "$INSTDIR\${kFirefoxManifest}"
  RMDir /r "$INSTDIR\browser-extension"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ; The user's programs folder, when setup made it for ours alone.
  ${If} $INSTDIR == "$LOCALAPPDATA\Programs\Ganvor"
    RMDir "$LOCALAPPDATA\Programs"
  ${EndIf}

  ; The names of both languages: the uninstaller may speak another than setup did.
  Delete "$SMPROGRAMS\${kChineseName}.lnk"
  Delete "$SMPROGRAMS\${kEnglishName}.lnk"
  Delete "$DESKTOP\${kChineseName}.lnk"
  Delete "$DESKTOP\${kEnglishName}.lnk"

  !insertmacro withdrawFromPages ".htm"
  !insertmacro withdrawFromPages ".html"
  DeleteRegKey SHCTX "Software\Classes\${kSavedPageClass}"
  ${NotifyShell_AssocChanged}

  !insertmacro forEachBrowserKey forgetHost
  DeleteRegKey /ifempty SHCTX "Software\Google"
  DeleteRegKey SHCTX "${kUninstallKey}"
  ; A user's own list of programs to uninstall, when setup began it.
  ${If} $allUsers == 0
    DeleteRegKey /ifempty HKCU "Software\Microsoft\Windows\CurrentVersion\Uninstall"
  ${EndIf}
SectionEnd

; Only the item folders go, as the program deletes them: a link is removed,
; never entered, and whatever else stands in the folder stays.
Section /o "un.$(kRemoveDownloads)" un.downloadsSection
  nsExec::Exec '"$PLUGINSDIR\ganvor-cli.exe" --remove-downloads "$downloads"'
  Pop $0
SectionEnd

Section /o "un.$(kRemoveSettings)" un.settingsSection
  DeleteRegKey HKCU "${kSettingsKey}"
SectionEnd

; The seller's own choices, their downloads and their settings, are offered
; only to the user whose settings they are: an uninstaller that raised itself
; to an administrator of another name offers neither.
Function un.offerSellersChoices
  ${GetParameters} $3
  ClearErrors
  ${GetOptions} $3 "/Seller=" $4
  ${IfNot} ${Errors}
    UserInfo::GetName
    Pop $5
    ${If} $4 != $5
      SectionSetText ${un.downloadsSection} ""
      SectionSetText ${un.settingsSection} ""
      Return
    ${EndIf}
  ${EndIf}
  InitPluginsDir
  CopyFiles /SILENT "$INSTDIR\ganvor-cli.exe" "$PLUGINSDIR\ganvor-cli.exe"
  Call un.findDownloads
  ${If} $downloads == ""
    SectionSetText ${un.downloadsSection} ""
  ${Else}
    SectionSetText ${un.downloadsSection} "$(kRemoveDownloads) $downloads"
    ClearErrors
    ${GetOptions} $3 "/RemoveDownloads" $4
    ${IfNot} ${Errors}
      SectionSetFlags ${un.downloadsSection} ${SF_SELECTED}
    ${EndIf}
  ${EndIf}
  ClearErrors
  EnumRegValue $0 HKCU "${kSettingsKey}" 0
  ${If} ${Errors}
    SectionSetText ${un.settingsSection} ""
  ${Else}
    ClearErrors
    ${GetOptions} $3 "/RemoveSettings" $4
    ${IfNot} ${Errors}
      SectionSetFlags ${un.settingsSection} ${SF_SELECTED}
    ${EndIf}
  ${EndIf}
FunctionEnd

; Forwards each of the uninstaller's own switches that it was given.
!macro forwardSwitch switch
  ClearErrors
  ${GetOptions} $3 "${switch}" $4
  ${IfNot} ${Errors}
    StrCpy $2 "$2 ${switch}"
  ${EndIf}
!macroend

; After the sections, whose names it changes.
Function un.onInit
  SetShellVarContext current
  StrCpy $allUsers 0
  ReadRegStr $0 HKLM "${kUninstallKey}" "InstallLocation"
  ${If} $0 == $INSTDIR
    UserInfo::GetAccountType
    Pop $1
    ${If} $1 != "Admin"
      ; Installed for every user: only an administrator removes it, told
      ; whose uninstall it is.
      UserInfo::GetName
      Pop $1
      StrCpy $2 '/Seller="$1"'
      ${GetParameters} $3
      ${If} ${Silent}
        StrCpy $2 "$2 /S"
      ${EndIf}
      !insertmacro forwardSwitch "/RemoveDownloads"
      !insertmacro forwardSwitch "/RemoveSettings"
      ExecShell "runas" "$INSTDIR\uninstall.exe" $2
      Quit
    ${EndIf}
    StrCpy $allUsers 1
  ${EndIf}
  ; The seller's folders are the current user's, whoever the program was installed for.
  Call un.offerSellersChoices
  ${If} $allUsers == 1
    SetShellVarContext all
  ${EndIf}
FunctionEnd
