// The main window of the command-line front end: the controls are set from
// the command line, and what the window would show goes to the terminal in
// UTF-8, as a progress bar on a terminal and as plain lines elsewhere.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "frontend/status_queue.h"
#include "pipeline/item_pipeline.h"

namespace ganvor {

class TerminalWindow : public ItemWindow {
 public:
  TerminalWindow(std::FILE* out, Categories ticked, Text directory);

  // Pastes a link; the click that follows is refused or not anew.
  void setItemLink(std::string_view link) {
    link_ = link;
    refused_ = false;
  }
  // While held, the window's lines (rows and messages) wait, in order, and
  // come out once released: those of the next link, analysed while the
  // current item's texts still come.
  void holdLines() { holding_ = true; }
  void releaseLines();
  // Whether a message refused the last click, and the message.
  bool refused() const { return refused_; }
  const Text& message() const { return message_; }
  // Prints the status texts the workers handed over, waiting up to the
  // given time for the first; returns the number printed.
  int printStatusTexts(std::chrono::milliseconds wait, const DownloadProgress& progress);

  Text itemLink() override { return link_; }
  void clearItemLink() override { link_.clear(); }
  Categories tickedCategories() override { return ticked_; }
  Text downloadDirectory() override { return directory_; }
  void showMessage(std::string_view message) override;
  int addTaskRow(const TaskRow& row) override;
  void showPreview(const Bytes&) override {}
  void processPendingEvents() override {}
  void setRowStatus(int row, Text status) override;
  void setRowFailures(int, std::vector<Text>) override {}  // printed after the item instead

 private:
  void printLine(const std::string& utf8);
  // A line of the window's own, held or printed.
  void windowLine(const std::string& utf8);

  std::FILE* out_;
  bool onTerminal_;
  Categories ticked_;
  Text directory_;
  Text link_;
  bool refused_ = false;
  Text message_;
  int rows_ = 0;
  bool holding_ = false;
  std::vector<std::string> heldLines_;
  StatusQueue<Text> statusTexts_;
};

}  // namespace ganvor
