#include "os/process.h"

#include <windows.h>
// after windows.h, which it builds on
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <atomic>
#include <cstdlib>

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

namespace {

// What the console had before, put back at the program's end.
UINT ownCodePage = 0;
DWORD ownModes[2] = {};
constexpr DWORD kStreams[2] = {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};

void restoreConsole() {
  if (ownCodePage != 0) SetConsoleOutputCP(ownCodePage);
  for (int i = 0; i < 2; ++i) SetConsoleMode(GetStdHandle(kStreams[i]), ownModes[i]);
}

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

void prepareConsole() {
  ownCodePage = GetConsoleOutputCP();
  SetConsoleOutputCP(CP_UTF8);
  for (int i = 0; i < 2; ++i) {
    HANDLE console = GetStdHandle(kStreams[i]);
    if (GetConsoleMode(console, &ownModes[i])) {
      SetConsoleMode(console, ownModes[i] | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    }
  }
  std::atexit(restoreConsole);
}

// _isatty is non-zero, not 1, for a console; and for the NUL device too, which is no console.
bool isConsole(std::FILE* stream) {
  DWORD mode = 0;
  return _isatty(_fileno(stream)) != 0 &&
         GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))), &mode) != 0;
}

void catchStopRequests() { SetConsoleCtrlHandler(markStop, TRUE); }

bool stopRequested() { return stopping; }

void stopHandled() { handled = true; }

std::filesystem::path programBeside(const std::string& name) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return std::filesystem::path(path).parent_path() / (name + ".exe");
}

// Chrome starts its hosts in a job that ends with them: the window program
// breaks away from it where the job allows that.
bool startDetached(const std::filesystem::path& program) {
  std::wstring commandLine = L"\"" + program.wstring() + L"\"";
  for (DWORD flags : {DWORD{CREATE_BREAKAWAY_FROM_JOB | DETACHED_PROCESS}, DWORD{DETACHED_PROCESS}}) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr, &startup,
                       &process)) {
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
      return true;
    }
  }
  return false;
}

void useBinaryStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
}

}  // namespace ganvor::os
