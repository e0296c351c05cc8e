// The pipeline's view of the main window: code page 936 texts in and out,
// and status texts from the download threads carried over to the
// user-interface thread in the order they were handed over.
#pragma once

#include "app/dialogs.h"
#include "frontend/attached_item_window.h"

namespace ganvor::app {

class MainWindow;

class QtItemWindow : public frontend::AttachedItemWindow<MainWindow> {
 public:
  explicit QtItemWindow(Dialogs& dialogs) : dialogs_(dialogs) {}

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

// Code page 936 to the screen and back.
QString fromLocal(std::string_view local);
Text toLocal(const QString& text);

}  // namespace ganvor::app
