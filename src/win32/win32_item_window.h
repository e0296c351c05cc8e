// The pipeline's view of the Win32 main window: code page 936 texts in and
// out, and the download threads' texts carried to the user-interface thread
// through the window's status queue.
#pragma once

#include "frontend/attached_item_window.h"
#include "win32/dialogs.h"

namespace ganvor::win32 {

class MainWindow;

class Win32ItemWindow : public frontend::AttachedItemWindow<MainWindow> {
 public:
  explicit Win32ItemWindow(Dialogs& dialogs) : dialogs_(dialogs) {}

  Text itemLink() override;
  void clearItemLink() override;
  Categories tickedCategories() override;
  Text downloadDirectory() override;
  void showMessage(std::string_view message) override;
  int addTaskRow(const TaskRow& row) override;
  void showPreview(const Bytes& picture) override;
  void processPendingEvents() override;
  void setRowStatus(int row, Text status) override;
  void setRowFailures(int row, std::vector<Text> failures) override;

 private:
  Dialogs& dialogs_;
};

}  // namespace ganvor::win32
