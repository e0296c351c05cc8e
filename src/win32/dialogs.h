// The boxes and outside programs the Win32 windows use. The program shows
// real ones; tests put recorders in their place.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace ganvor::win32 {

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A task-modal box with the caption "信息：", one OK button and no icon.
  virtual void message(const std::wstring& text) = 0;
  // "您确定要退出程序吗？" with Yes and No; true for Yes.
  virtual bool confirmExit() = 0;
  // The folder the user picks with the system's folder picker, or the empty text when they cancel.
  virtual std::wstring chooseFolder(HWND owner) = 0;
  // Hands an address to the default browser through the shell.
  virtual void openAddress(const std::wstring& address) = 0;
  // Shows a folder of ours in Explorer.
  virtual void openFolder(const std::wstring& folder) = 0;
};

class SystemDialogs : public Dialogs {
 public:
  void message(const std::wstring& text) override;
  bool confirmExit() override;
  std::wstring chooseFolder(HWND owner) override;
  void openAddress(const std::wstring& address) override;
  void openFolder(const std::wstring& folder) override;
};

// Opens the address in the default browser when it is an http or https
// address with a host; anything else is never handed to the shell.
void openInBrowser(Dialogs& dialogs, std::string_view utf8Address);

}  // namespace ganvor::win32
