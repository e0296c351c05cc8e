#include "win32/win32_item_window.h"

#include "os/codepage.h"
#include "win32/main_window.h"
#include "win32/texts.h"

namespace ganvor::win32 {

void Win32ItemWindow::attach(MainWindow* window) {
  std::lock_guard lock(lock_);
  window_ = window;
}

void Win32ItemWindow::detach() { attach(nullptr); }

// The calls below come from the user-interface thread, which also destroys
// the window, so window_ cannot change under them.
Text Win32ItemWindow::itemLink() { return window_ ? toLocal(window_->text("编辑框1")) : Text(); }

void Win32ItemWindow::clearItemLink() {
  if (window_) window_->setText("编辑框1", L"");
}

Categories Win32ItemWindow::tickedCategories() {
  if (!window_) return {};
  return {window_->isTicked("选择框1"), window_->isTicked("选择框2"), window_->isTicked("选择框3"),
          window_->isTicked("选择框4")};
}

Text Win32ItemWindow::downloadDirectory() { return window_ ? toLocal(window_->text("编辑框3")) : Text(); }

void Win32ItemWindow::showMessage(std::string_view message) { dialogs_.message(fromLocal(message)); }

int Win32ItemWindow::addTaskRow(const TaskRow& row) {
  if (!window_) return 0;
  return window_->addTaskRow(
      {fromLocal(row.shopName), fromLocal(row.title), fromLocal(row.itemAddress), fromLocal(row.status)});
}

void Win32ItemWindow::showPreview(const Bytes& picture) {
  if (window_) window_->showPreview(picture);
}

void Win32ItemWindow::processPendingEvents() { dispatchPendingMessages(); }

void Win32ItemWindow::setRowStatus(int row, Text status) {
  std::lock_guard lock(lock_);
  if (window_) window_->postRowStatus(row, fromLocal(status));
}

void Win32ItemWindow::setRowFailures(int row, std::vector<Text> failures) {
  std::vector<std::string> lines;
  for (const Text& failure : failures) lines.push_back(os::localToUtf8(failure));
  std::lock_guard lock(lock_);
  if (window_) window_->postRowFailures(row, std::move(lines));
}

}  // namespace ganvor::win32
