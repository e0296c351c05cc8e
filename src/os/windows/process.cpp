#include "os/process.h"

#include <windows.h>
// after windows.h, which it builds on
#include <shellapi.h>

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

}  // namespace ganvor::os
