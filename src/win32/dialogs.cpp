/*
 * The real boxes and shell calls behind Dialogs: owner-less message boxes, the COM folder picker,
 * and ShellExecuteW for addresses and folders. openInBrowser lets an address reach openAddress
 * only once the front-end check accepts it.
 */
#include "win32/dialogs.h"

// after windows.h, which they build on
#include <shellapi.h>
#include <shobjidl.h>

#include "frontend/browser_address.h"
#include "win32/texts.h"

namespace ganvor::win32 {

void SystemDialogs::message(const std::wstring& text) {
  MessageBoxW(nullptr, text.c_str(), L"信息：", MB_OK | MB_TASKMODAL);
}

bool SystemDialogs::confirmExit() {
  return MessageBoxW(nullptr, L"您确定要退出程序吗？", L"是否退出", MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL) == IDYES;
}

std::wstring SystemDialogs::chooseFolder(HWND owner) {
  IFileOpenDialog* dialog = nullptr;
  // When the picker cannot be created the call answers as a cancel would, with the empty text.
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog)))) return {};
  std::wstring folder;
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  // The picker's existing options are kept and the folder flags added, so it returns an existing
  // file-system folder, never a file.
  dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
  dialog->SetTitle(L"文件保存在哪里？");
  IShellItem* chosen = nullptr;
  if (SUCCEEDED(dialog->Show(owner)) && SUCCEEDED(dialog->GetResult(&chosen))) {
    PWSTR path = nullptr;
    if (SUCCEEDED(chosen->GetDisplayName(SIGDN_FILESYSPATH, &path))) folder = path;
    // CoTaskMemFree accepts null, so the path is freed whether or not GetDisplayName filled it.
    CoTaskMemFree(path);
    chosen->Release();
  }
  dialog->Release();
  return folder;
}

void SystemDialogs::openAddress(const std::wstring& address) {
  ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void SystemDialogs::openFolder(const std::wstring& folder) {
  ShellExecuteW(nullptr, L"explore", folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void openInBrowser(Dialogs& dialogs, std::string_view utf8Address) {
  if (frontend::mayOpenInBrowser(utf8Address)) dialogs.openAddress(fromUtf8(utf8Address));
}

}  // namespace ganvor::win32
