// ganvor.exe: the window program on Windows.
//   ganvor [--connect-to HOST:PORT:HOST2:PORT2]... [--cacert FILE] [--retries N]
//          [--cookies FILE | --cookies-from-browser BROWSER[:PROFILE]] [--no-skin] [PAGE-FILE]
// The options are the Linux window program's; a page file, as Explorer hands
// over a saved page opened with the program, is opened once the window is
// up, as if dropped on it. The program runs once per user: a second start
// hands its page files to the first and ends. Unless setup installed it and
// named the host itself, each start names the browsers' host beside it to
// the user's browsers, for the extension's button.
#include <windows.h>

#include <algorithm>

#include "frontend/page_inbox.h"
#include "handover/browser_host.h"
#include "os/file_system.h"
#include "os/process.h"
#include "platforms/platform_table.h"
#include "startup/routing_options.h"
#include "startup/seller_login.h"
#include "win32/main_window.h"
#include "win32/program.h"
#include "win32/texts.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  using namespace ganvor;
  ganvor::RoutingOptions options = takeRoutingOptions(os::utf8Arguments(0, nullptr));
  if (options.refused.empty()) options.refused = takeWindowLogin(options.login, platformTable(), options.web);
  if (!options.refused.empty()) {
    MessageBoxW(nullptr, win32::fromUtf8(options.refused).c_str(), L"ganvor", MB_OK | MB_ICONERROR);
    return 2;
  }
  std::error_code channelError;
  std::unique_ptr<PageInbox> inbox = PageInbox::open(channelError);
  if (inbox == nullptr && !channelError && handToRunningWindow(readPageFiles(pageFileArguments(options.other)))) {
    return 0;  // the window program that runs has them
  }
  registerBrowserHost();  // without it only the button is missing; the window program works on
  configureWeb(options.web);
  win32::WindowingSession windowing(instance);
  int status = 0;
  {
    win32::SystemDialogs dialogs;
    win32::Program program(dialogs, std::ranges::find(options.other, "--no-skin") == options.other.end());
    ShowWindow(program.mainWindow().handle(), show);
    UpdateWindow(program.mainWindow().handle());
    if (program.onMainWindowCreated()) {
      if (inbox != nullptr) program.receivePages(std::move(inbox));
      std::vector<std::filesystem::path> pageFiles;
      for (const std::string& file : pageFileArguments(options.other)) pageFiles.push_back(os::utf8Path(file));
      program.openPageFilesOnceRunning(pageFiles);
      MSG message{};
      while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(program.mainWindow().handle(), &message)) {
          TranslateMessage(&message);
          DispatchMessageW(&message);
        }
      }
      status = static_cast<int>(message.wParam);
    }
  }
  return status;
}
