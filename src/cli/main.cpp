// ganvor-cli: the button of the main window, driven from the command line.
// Each link is handled to its end before the next, with the window's
// messages, folders and status texts.
//
//   ganvor-cli [--dir DIR] [--no-main] [--no-sku] [--no-detail] [--no-text] [--retries N]
//              [--connect-to HOST:PORT:HOST2:PORT2]... [--cacert FILE] LINK...
//   ganvor-cli [options] --page FILE [LINK]
//
// --retries N: how often a picture whose failure may pass (no answer, a cut
// or stalled transfer, 429 or 5xx) is fetched again; 2 when not given.
//
// With --page, the item page is one the seller saved from the browser; the
// link, when not given, is the one the page names.
//
// Before the first link it reads the notice page, as the window program does,
// and prints what the window would show; it opens nothing.
//
// After each item, every file that was not written goes to standard error,
// one line each with its reason, and so does an item page that gave no item.
//
// Exit status: 0 when every item finished without a failed download, 1 when
// some download failed or a page gave no item, 2 when a link was refused,
// the saved page cannot be read or the command line is wrong, 3 when the
// notice page stopped the program.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "cli/terminal_window.h"
#include "os/codepage.h"
#include "platforms/platform_table.h"
#include "startup/notice.h"
#include "startup/routing_options.h"
#include "text/conversion.h"
#include "text/cp936_literal.h"

namespace {

using namespace ganvor;
using namespace ganvor::literals;

struct CommandLine {
  Categories ticked{true, true, true, true};
  Text directory = defaultDownloadDirectory();
  WebSettings web;
  std::vector<std::string> links;
  std::optional<std::string> savedPage;  // the file
};

bool parse(int argc, char** argv, CommandLine& command) {
  RoutingOptions routing = takeRoutingOptions(std::vector<std::string>(argv + 1, argv + argc));
  command.web = routing.web;
  const std::vector<std::string>& arguments = routing.other;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--no-main") {
      command.ticked.mainImages = false;
    } else if (argument == "--no-sku") {
      command.ticked.attributeImages = false;
    } else if (argument == "--no-detail") {
      command.ticked.detailImages = false;
    } else if (argument == "--no-text") {
      command.ticked.attributeText = false;
    } else if (argument == "--dir" && i + 1 < arguments.size()) {
      command.directory = utf8ToLocal(arguments[++i]);
    } else if (argument == "--page" && i + 1 < arguments.size()) {
      command.savedPage = arguments[++i];
    } else if (argument.starts_with("--")) {
      return false;
    } else {
      command.links.push_back(argument);
    }
  }
  return command.savedPage ? command.links.size() <= 1 : !command.links.empty();
}

std::optional<Bytes> readSavedPage(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void printNoticeText(std::string_view label, std::string_view gb18030) {
  std::printf("%s%s\n", std::string(label).c_str(), os::gb18030ToUtf8(gb18030).c_str());
}

// False when the notice page ends the program.
bool passNoticeCheck() {
  NoticeDecision notice = noticeCheck();
  switch (notice.outcome) {
    case NoticeDecision::Outcome::refuse: printNoticeText("信息：", notice.message); return false;
    case NoticeDecision::Outcome::newerVersion:
      printNoticeText("信息：", notice.message);
      printNoticeText("下载地址：", notice.address);
      return false;
    case NoticeDecision::Outcome::goOn:
      if (!notice.address.empty()) printNoticeText("公告：", notice.address);
      break;
  }
  std::fflush(stdout);
  return true;
}

// Prints the item's status texts until its last one.
void followItem(ItemPipeline& pipeline, TerminalWindow& window) {
  while (pipeline.taskStatus() == "正在下载"_cp936) {
    window.printStatusTexts(std::chrono::milliseconds(200), pipeline.progress());
  }
  while (window.printStatusTexts(std::chrono::milliseconds(0), pipeline.progress()) > 0) {
  }
}

// One line on standard error for each file of the item that was not
// written, or for its page, with the reason.
void reportFailedFiles(const std::vector<FailedFile>& files) {
  for (const FailedFile& file : files) {
    Text line = joinText({"  失败 "_cp936, failedFileText(file)});
    if (!file.address.empty()) line += joinText({" (", file.address, ")"});
    std::fprintf(stderr, "%s\n", os::localToUtf8(line).c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine command;
  if (!parse(argc, argv, command)) {
    std::fprintf(stderr,
                 "usage: ganvor-cli [--dir DIR] [--no-main] [--no-sku] [--no-detail] [--no-text] [--retries N]\n"
                 "                  [--connect-to HOST:PORT:HOST2:PORT2]... [--cacert FILE] LINK...\n"
                 "       ganvor-cli [options] --page FILE [LINK]\n");
    return 2;
  }
  std::optional<Bytes> savedPage;
  if (command.savedPage && !(savedPage = readSavedPage(*command.savedPage))) {
    std::fprintf(stderr, "ganvor-cli: cannot read %s\n", command.savedPage->c_str());
    return 2;
  }
  configureWeb(command.web);
  if (!passNoticeCheck()) return 3;

  auto window = std::make_shared<TerminalWindow>(stdout, command.ticked, command.directory);
  ItemPipeline pipeline(window, platformTable());
  bool refused = false;
  bool failed = false;
  auto handle = [&](const std::string& link, auto start) {
    window->setItemLink(utf8ToLocal(link));
    start();
    if (window->refused()) {
      refused = true;
      return;
    }
    followItem(pipeline, *window);
    reportFailedFiles(pipeline.failedFiles());
    failed = failed || pipeline.progress().failedCount > 0;
  };
  if (savedPage) {
    handle(command.links.empty() ? "" : command.links.front(), [&] { pipeline.openSavedPage(*savedPage); });
  } else {
    for (const std::string& link : command.links) handle(link, [&] { pipeline.recognizeLink(); });
  }
  pipeline.waitForWorkers();  // a worker with nothing to fetch may still be making its folder
  return refused ? 2 : failed ? 1 : 0;
}
