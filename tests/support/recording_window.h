// A main window without a screen for tests: the controls are fields the
// test sets, and whatever the pipeline shows is recorded.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "pipeline/item_window.h"
#include "web/fetch.h"

namespace ganvor::testing {

class RecordingWindow : public ItemWindow {
 public:
  // The controls, as the user left them.
  Text link;
  Categories ticked{true, true, true, true};
  Text directory;
  // Runs whenever the pipeline lets pending events through, as a click would.
  std::function<void()> onPendingEvents;

  // What the pipeline did on the user-interface thread.
  std::vector<Text> messages;
  std::vector<TaskRow> rows;
  std::vector<Bytes> previews;

  Text itemLink() override { return link; }
  void clearItemLink() override { link.clear(); }
  Categories tickedCategories() override { return ticked; }
  Text downloadDirectory() override { return directory; }
  void showMessage(std::string_view message) override { messages.emplace_back(message); }
  int addTaskRow(const TaskRow& row) override;
  void showPreview(const Bytes& picture) override { previews.push_back(picture); }
  void processPendingEvents() override;
  void setRowStatus(int row, Text status) override;
  void setRowFailures(int row, std::vector<Text> failures) override;

  // The status texts handed over from any thread, in the order they came.
  std::vector<std::pair<int, Text>> statusUpdates() const;
  // The status cell of the row: its last text handed over, or the one it was added with.
  Text rowStatus(int row) const;
  // The failed files last handed over for the row.
  std::vector<Text> rowFailures(int row) const;

 private:
  mutable std::mutex lock_;
  std::vector<std::pair<int, Text>> statusUpdates_;
  std::map<int, std::vector<Text>> rowFailures_;
};

// For pipelines whose analysers are stand-ins: every item page arrives, and
// holds nothing.
inline FetchResponse blankItemPage(const Text& address) {
  return {.body = {}, .status = 200, .complete = true, .failure = {}, .finalAddress = address};
}

}  // namespace ganvor::testing
