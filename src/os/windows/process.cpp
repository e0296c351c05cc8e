#include "os/process.h"

#include <windows.h>
// after windows.h, which it builds on
#include <shellapi.h>

#include <atomic>

#include "os/codepage.h"

namespace ganvor::os {

std::vector<std::string> utf8Arguments(int /*argc*/, char** /*argv*/) {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> utf8;
  for (int i = 1; i < count; ++i) {
    utf8.push_back(fromUtf16(reinterpret_cast<const char16_t*>(arguments[i]), CodePage::utf8));
  }
  LocalFree(arguments);
  return utf8;
}

void printUtf8ToConsole() { SetConsoleOutputCP(CP_UTF8); }

namespace {

std::atomic<bool> stopping = false;
std::atomic<bool> handled = false;

// Runs on a thread of its own. The system ends the program once the handler
// returns from the console closing, and at the latest five seconds after.
BOOL WINAPI markStop(DWORD event) {
  if (stopping.exchange(true)) return FALSE;  // the second request: the system's own action
  if (event == CTRL_CLOSE_EVENT) {
    for (int waited = 0; !handled && waited < 4500; waited += 50) Sleep(50);
  }
  return TRUE;
}

}  // namespace

void catchStopRequests() { SetConsoleCtrlHandler(markStop, TRUE); }

bool stopRequested() { return stopping; }

void stopHandled() { handled = true; }

}  // namespace ganvor::os
