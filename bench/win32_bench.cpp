// ganvor.exe's window under wine, against the sample shop: the time from
// start to a window ready for work (the skin attached, the notice page
// read), and the longest stall of the message loop while a 5 MB item page
// is analysed, seen by a timer that asks to run as often as Windows lets it
// (every 10 ms).
//   win32_bench ROUTING-FILE FOLDER
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "win32/program.h"
#include "win32/window_driver.h"

namespace ganvor::win32 {
namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

void report(const char* name, std::vector<double> runs) {
  std::ranges::sort(runs);
  std::printf("%-26s median %8.1f ms   fastest %8.1f ms   slowest %8.1f ms   (%zu runs)\n", name, runs[runs.size() / 2],
              runs.front(), runs.back(), runs.size());
}

std::vector<double> startToReady(int runs) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    RecordingDialogs dialogs;
    Clock::time_point start = Clock::now();
    Program program(dialogs);
    ShowWindow(program.mainWindow().handle(), SW_SHOW);
    if (!program.onMainWindowCreated()) return {};
    dispatchPendingMessages();
    times.push_back(Milliseconds(Clock::now() - start).count());
  }
  return times;
}

// A timer's procedure has no data of its own: when it last ran, and the longest gap.
Clock::time_point lastTick;
Clock::duration longestGap{};

void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
  Clock::time_point now = Clock::now();
  longestGap = std::max(longestGap, now - lastTick);
  lastTick = now;
}

std::vector<double> stallWhileAnalysing(int runs, const std::filesystem::path& folder) {
  std::vector<double> stalls;
  for (int i = 0; i < runs; ++i) {
    RecordingDialogs dialogs;
    Program program(dialogs);
    MainWindow& window = program.mainWindow();
    window.setText("编辑框3", folder.wstring());
    for (const char* box : {"选择框2", "选择框3", "选择框4"}) {  // the analysis, not the downloads
      SendMessageW(window.control(box), BM_SETCHECK, BST_UNCHECKED, 0);
    }
    dispatchPendingMessages();
    UINT_PTR timer = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, tick);
    longestGap = {};
    lastTick = Clock::now();
    giveLink(window, L"https://detail.tmall.com/item.htm?id=1098&");
    tick(nullptr, 0, 0, 0);
    KillTimer(nullptr, timer);
    if (window.rowCount() != 1) return {};
    program.pipeline().waitForWorkers();
    stalls.push_back(Milliseconds(longestGap).count());
  }
  return stalls;
}

}  // namespace
}  // namespace ganvor::win32

int wmain(int argc, wchar_t** argv) {
  using namespace ganvor::win32;
  if (argc != 3) return 2;
  if (!routeToTheSampleShop(argv[1]).empty()) return 2;
  std::vector<double> ready;
  std::vector<double> stalls;
  {
    WindowingSession windowing(GetModuleHandleW(nullptr));
    ready = startToReady(10);
    stalls = stallWhileAnalysing(5, argv[2]);
  }
  if (ready.empty() || stalls.empty()) {
    std::fputs("the window did not get as far as measured\n", stderr);
    return 1;
  }
  report("win32/start-to-ready", ready);
  report("win32/analyse-5MB-page", stalls);
  std::puts("(analyse-5MB-page: the longest stall of the message loop)");
  return 0;
}
