// What the item pipeline needs of the main window. The window program
// implements it on its widgets; tests and the command-line front end
// implement it without a screen. Every text is code page 936.
#pragma once

#include <string_view>
#include <vector>

#include "pipeline/item_task.h"
#include "text/text.h"

namespace ganvor {

struct TaskRow {
  Text shopName;
  Text title;
  Text itemAddress;
  Text status;
};

class ItemWindow {
 public:
  virtual ~ItemWindow() = default;

  // On the user-interface thread.
  virtual Text itemLink() = 0;  // the link box
  virtual void clearItemLink() = 0;
  virtual Categories tickedCategories() = 0;  // the four check boxes
  virtual Text downloadDirectory() = 0;       // the directory box
  // A box with the caption "信息：" and one OK button; returns when it is closed.
  virtual void showMessage(std::string_view message) = 0;
  // Appends the row, scrolls it into view and gives its 0-based index.
  virtual int addTaskRow(const TaskRow& row) = 0;
  // Pictures arrive as the fetched bytes; what cannot be decoded is not shown.
  virtual void showPreview(const Bytes& picture) = 0;
  // Lets the window paint and answer clicks in the middle of a long step.
  virtual void processPendingEvents() = 0;

  // From any thread, with the progress lock held: hands the text to the
  // user-interface thread without waiting for it. Texts reach the cell in
  // the order they were handed over.
  virtual void setRowStatus(int row, Text status) = 0;
  // The same way, in order with the status texts: the files of the row's item
  // that were not written, each with its reason ("主图/2.jpg: HTTP 404"),
  // whenever they change; none once nothing has failed.
  virtual void setRowFailures(int row, std::vector<Text> failures) = 0;
};

}  // namespace ganvor
