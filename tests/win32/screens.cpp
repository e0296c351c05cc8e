// ganvor.exe's windows shown one after another for scripts/screenshot-windows:
// the main window with a row that downloaded the given link, its row menu,
// and the About window. At each it writes NAME.ready into the folder and
// waits for the script's NAME.taken before it goes on.
//   win32_screens FOLDER ROUTING-FILE LINK
#include <windows.h>
// after windows.h, which it builds on
#include <commctrl.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "frontend/window_definition.h"
#include "win32/program.h"
#include "win32/texts.h"
#include "win32/window_driver.h"

namespace ganvor::win32 {
namespace {

// A timer's procedure has no data of its own: the folder the shots are told in.
std::filesystem::path shotsFolder;

// Tells the script the screen is up and waits, at most a minute, until it is taken.
bool awaitShot(const std::string& name) {
  std::ofstream(shotsFolder / (name + ".ready")).close();
  for (int waited = 0; waited < 600; ++waited) {
    if (std::filesystem::exists(shotsFolder / (name + ".taken"))) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// Once a popup has shown for a while: the shot, then the popup goes.
void CALLBACK shootMenu(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  awaitShot("menu");
  EndMenu();
}

void CALLBACK shootAbout(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  awaitShot("about");
  PostMessageW(FindWindowW(nullptr, fromUtf8(frontend::aboutWindow().title).c_str()), WM_CLOSE, 0, 0);
}

int showTheWindows(const std::filesystem::path& routingFile, const std::wstring& link) {
  if (!routeToTheSampleShop(routingFile).empty()) return 2;
  RecordingDialogs dialogs;
  Program program(dialogs);
  MainWindow& window = program.mainWindow();
  SetWindowPos(window.handle(), nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(window.handle(), SW_SHOW);
  if (!program.onMainWindowCreated()) return 1;
  window.setText("编辑框3", (shotsFolder / "items").wstring());
  giveLink(window, link);
  if (!awaitFinishedRow(window, 0)) return 1;
  program.pipeline().waitForWorkers();
  dispatchPendingMessages();
  if (!awaitShot("main")) return 1;

  // A right click on the row, with the pointer over it, where the menu opens.
  HWND list = window.control("超级列表框1");
  RECT row{LVIR_BOUNDS, 0, 0, 0};
  SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
  POINT at{row.left + 120, (row.top + row.bottom) / 2};
  ClientToScreen(list, &at);
  SetCursorPos(at.x, at.y);
  SetTimer(nullptr, 0, 800, shootMenu);
  NMITEMACTIVATE click{};
  click.hdr = {list, static_cast<UINT_PTR>(GetDlgCtrlID(list)), static_cast<UINT>(NM_RCLICK)};
  click.iItem = 0;
  SendMessageW(window.handle(), WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));

  SetTimer(nullptr, 0, 800, shootAbout);
  SendMessageW(window.control("标签6"), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));  // "关于" clicked
  return 0;
}

}  // namespace
}  // namespace ganvor::win32

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) return 2;
  ganvor::win32::WindowingSession windowing(GetModuleHandleW(nullptr));
  ganvor::win32::shotsFolder = argv[1];
  return ganvor::win32::showTheWindows(argv[2], argv[3]);
}
