// ganvor.exe's windows driven as a seller drives them, for the window tests,
// the screenshots and the benchmark under wine: dialogs that only remember
// what was asked of them, the sample shop's routing, and a link given and
// waited for.
#pragma once

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "win32/dialogs.h"
#include "win32/main_window.h"

namespace ganvor::win32 {

class RecordingDialogs : public Dialogs {
 public:
  void message(const std::wstring& text) override { messages.push_back(text); }
  bool confirmExit() override {
    ++exitQuestions;
    return exitAnswer;
  }
  std::wstring chooseFolder(HWND) override { return chosenFolder; }
  void openAddress(const std::wstring& address) override { opened.push_back(address); }
  void openFolder(const std::wstring& folder) override { openedFolders.push_back(folder); }

  std::vector<std::wstring> messages;
  std::vector<std::wstring> opened;
  std::vector<std::wstring> openedFolders;
  int exitQuestions = 0;
  bool exitAnswer = false;
  std::wstring chosenFolder;
};

// Routes the web to the sample shop, from the file of routing options it
// writes, one per line; gives the refusal of a bad option, or nothing.
std::string routeToTheSampleShop(const std::filesystem::path& routingFile);

// Dispatches the thread's messages until done() holds or the time is up; whether done() came.
bool dispatchUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

// The link typed into the link box and the button clicked.
void giveLink(MainWindow& window, const std::wstring& link);

// Waits until the row's status reads "下载完成"; whether it did in time.
bool awaitFinishedRow(MainWindow& window, int row);

}  // namespace ganvor::win32
