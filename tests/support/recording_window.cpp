/*
 * Rows, messages and previews are plain vectors the pipeline fills on the user-interface thread.
 * Status and failure updates may come from any thread, so they are kept under lock_. rowStatus
 * gives a row's latest update, or the status it was added with.
 */
#include "support/recording_window.h"

namespace ganvor::testing {

int RecordingWindow::addTaskRow(const TaskRow& row) {
  std::lock_guard lock(lock_);
  rows.push_back(row);
  // The new row's index, e.g. 2 for the third row, is the number later used in setRowStatus.
  return static_cast<int>(rows.size()) - 1;
}

void RecordingWindow::processPendingEvents() {
  // Does nothing when the test set no handler.
  if (onPendingEvents) onPendingEvents();
}

void RecordingWindow::setRowStatus(int row, Text status) {
  std::lock_guard lock(lock_);
  statusUpdates_.emplace_back(row, std::move(status));
}

void RecordingWindow::setRowFailures(int row, std::vector<Text> failures) {
  std::lock_guard lock(lock_);
  // A later call replaces the row's earlier failures.
  rowFailures_[row] = std::move(failures);
}

std::vector<Text> RecordingWindow::rowFailures(int row) const {
  std::lock_guard lock(lock_);
  auto found = rowFailures_.find(row);
  return found == rowFailures_.end() ? std::vector<Text>{} : found->second;
}

std::vector<std::pair<int, Text>> RecordingWindow::statusUpdates() const {
  std::lock_guard lock(lock_);
  return statusUpdates_;
}

Text RecordingWindow::rowStatus(int row) const {
  std::lock_guard lock(lock_);
  // Searching from the end makes the latest update win: for updates (0,"a"), (1,"b"), (0,"c"), row
  // 0 gives "c".
  for (auto update = statusUpdates_.rbegin(); update != statusUpdates_.rend(); ++update) {
    if (update->first == row) return update->second;
  }
  // at() throws std::out_of_range for a row that was never added.
  return rows.at(static_cast<std::size_t>(row)).status;
}

}  // namespace ganvor::testing
