/*
 * Drives the main window the way a user would for the window tests. routeToTheSampleShop applies
 * routing options read from a file, giveLink types a link and clicks the button, and
 * awaitFinishedRow waits for a row's status. All waiting goes through dispatchUntil, which keeps
 * pumping the calling thread's messages so the window can react while the test waits.
 */
#include "win32/window_driver.h"

#include <fstream>

#include "startup/routing_options.h"
#include "web/internet.h"

namespace ganvor::win32 {

std::string routeToTheSampleShop(const std::filesystem::path& routingFile) {
  std::vector<std::string> routing;
  std::ifstream lines(routingFile);
  for (std::string line; std::getline(lines, line);) routing.push_back(line);
  RoutingOptions options = takeRoutingOptions(routing);
  // A refused option leaves the web settings as they were, and the refusal text goes back to the
  // caller.
  if (options.refused.empty()) configureWeb(options.web);
  return options.refused;
}

bool dispatchUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(limit.count());
  // done() is tested before the deadline, so a condition already true returns true without
  // dispatching.
  while (!done()) {
    if (GetTickCount64() >= deadline) return false;
    dispatchPendingMessages();
    // Sleeps up to 20 ms or until input arrives, so the loop doesn't spin.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  return true;
}

void giveLink(MainWindow& window, const std::wstring& link) {
  window.setText("编辑框1", link);
  SendMessageW(window.control("按钮1"), BM_CLICK, 0, 0);
}

bool awaitFinishedRow(MainWindow& window, int row) {
  // rowCount() is checked first so that rowText never reads a row that doesn't exist yet; the
  // status is column 3.
  return dispatchUntil([&] { return window.rowCount() > row && window.rowText(row, 3) == L"下载完成"; },
                       std::chrono::minutes(2));
}

}  // namespace ganvor::win32
