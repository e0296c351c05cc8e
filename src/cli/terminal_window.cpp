#include "cli/terminal_window.h"

#include "os/codepage.h"
#include "os/process.h"
#include "text/cp936_literal.h"

namespace ganvor {
namespace {

using namespace literals;

std::string progressBar(const DownloadProgress& progress) {
  constexpr int kWidth = 30;
  int total = progress.totalCount;
  int done = total > 0 ? (total - progress.remainingCount) * kWidth / total : kWidth;
  return "[" + std::string(static_cast<std::size_t>(done), '#') +
         std::string(static_cast<std::size_t>(kWidth - done), '-') + "] " +
         std::to_string(total - progress.remainingCount) + "/" + std::to_string(total);
}

}  // namespace

TerminalWindow::TerminalWindow(std::FILE* out, Categories ticked, Text directory)
    : out_(out), onTerminal_(os::isConsole(out)), ticked_(ticked), directory_(std::move(directory)) {}

void TerminalWindow::showMessage(std::string_view message) {
  refused_ = true;
  message_ = message;
  windowLine(os::localToUtf8(joinText({"信息："_cp936, message})));
}

int TerminalWindow::addTaskRow(const TaskRow& row) {
  windowLine(os::localToUtf8(joinText({row.shopName, " | ", row.title, " | ", row.itemAddress, " | ", row.status})));
  return rows_++;
}

// With the progress lock held: queue the text and return at once.
void TerminalWindow::setRowStatus(int, Text status) { statusTexts_.post(std::move(status)); }

int TerminalWindow::printStatusTexts(std::chrono::milliseconds wait, const DownloadProgress& progress) {
  std::deque<Text> texts = statusTexts_.takeAll(wait);
  for (const Text& text : texts) {
    std::string utf8 = os::localToUtf8(text);
    if (!onTerminal_) {
      printLine("  " + utf8);
    } else if (text.starts_with("正在下载"_cp936)) {
      std::fprintf(out_, "\r  %s %s\033[K", progressBar(progress).c_str(), utf8.c_str());
      std::fflush(out_);
    } else {
      std::fprintf(out_, "\r  %s %s\033[K\n", progressBar(progress).c_str(), utf8.c_str());
    }
  }
  return static_cast<int>(texts.size());
}

void TerminalWindow::releaseLines() {
  holding_ = false;
  for (const std::string& line : heldLines_) printLine(line);
  heldLines_.clear();
}

void TerminalWindow::windowLine(const std::string& utf8) {
  if (holding_) {
    heldLines_.push_back(utf8);
  } else {
    printLine(utf8);
  }
}

void TerminalWindow::printLine(const std::string& utf8) {
  std::fprintf(out_, "%s\n", utf8.c_str());
  std::fflush(out_);
}

}  // namespace ganvor
