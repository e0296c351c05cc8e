#include "win32/win32_item_window.h"

#include "os/codepage.h"
#include "win32/main_window.h"
#include "win32/texts.h"

namespace ganvor::win32 {

Text Win32ItemWindow::itemLink() { return window() ? toLocal(window()->text("编辑框1")) : Text(); }

void Win32ItemWindow::clearItemLink() {
  if (window()) window()->setText("编辑框1", L"");
}

Categories Win32ItemWindow::tickedCategories() {
  if (!window()) return {};
  return {window()->isTicked("选择框1"), window()->isTicked("选择框2"), window()->isTicked("选择框3"),
          window()->isTicked("选择框4")};
}

Text Win32ItemWindow::downloadDirectory() { return window() ? toLocal(window()->text("编辑框3")) : Text(); }

void Win32ItemWindow::showMessage(std::string_view message) { dialogs_.message(fromLocal(message)); }

int Win32ItemWindow::addTaskRow(const TaskRow& row) {
  if (!window()) return 0;
  return window()->addTaskRow(
      {fromLocal(row.shopName), fromLocal(row.title), fromLocal(row.itemAddress), fromLocal(row.status)});
}

void Win32ItemWindow::showPreview(const Bytes& picture) {
  if (window()) window()->showPreview(picture);
}

void Win32ItemWindow::processPendingEvents() { dispatchPendingMessages(); }

void Win32ItemWindow::setRowStatus(int row, Text status) {
  handOver([&](MainWindow& shown) { shown.postRowStatus(row, fromLocal(status)); });
}

void Win32ItemWindow::setRowFailures(int row, std::vector<Text> failures) {
  std::vector<std::string> lines;
  for (const Text& failure : failures) lines.push_back(os::localToUtf8(failure));
  handOver([&](MainWindow& shown) { shown.postRowFailures(row, std::move(lines)); });
}

}  // namespace ganvor::win32
