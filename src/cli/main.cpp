// ganvor-cli: the button of the main window, driven from the command line.
// Each link is handled to its end before the next, with the window's
// messages, folders and status texts; the next link's page and description
// are fetched meanwhile. `ganvor-cli --help` tells the options
// and the exit status.
//
// Before the first link it reads the notice page, as the window program does,
// and prints what the window would show; it opens nothing.
//
// After each item, every file that was not written goes to standard error,
// one line each with its reason, and so does an item page that gave no item.
// With --json, each link's outcome goes to standard output as one line of
// JSON (see item_report.h), and everything else to standard error.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/command_line.h"
#include "cli/item_report.h"
#include "cli/pages_ahead.h"
#include "cli/terminal_window.h"
#include "ganvor/version.h"
#include "os/codepage.h"
#include "os/file_system.h"
#include "os/known_folders.h"
#include "os/process.h"
#include "pipeline/item_folder.h"
#include "platforms/platform_table.h"
#include "startup/notice.h"
#include "startup/seller_login.h"
#include "text/conversion.h"
#include "text/cp936_literal.h"

namespace {

using namespace ganvor;
using namespace ganvor::literals;

// The exit status of a program that a request ended, as shells report Ctrl+C.
constexpr int kStopped = 130;

// The file's bytes, or nothing when it cannot be read, which is said.
std::optional<std::string> readFile(const std::string& file) {
  std::optional<std::string> bytes = os::readFile(os::utf8Path(file));
  if (!bytes) std::fprintf(stderr, "ganvor-cli: cannot read %s\n", file.c_str());
  return bytes;
}

// The command line prints what the window would show, opening nothing.
class PrintedNotice : public NoticeShow {
 public:
  explicit PrintedNotice(std::FILE* out) : out_(out) {}
  void message(const Text& text) override { print("信息：", text); }
  void downloadAddress(const Text& address) override { print("下载地址：", address); }
  void popupAddress(const Text& address) override { print("公告：", address); }

 private:
  void print(std::string_view label, std::string_view gb18030) {
    std::fprintf(out_, "%s%s\n", std::string(label).c_str(), os::gb18030ToUtf8(gb18030).c_str());
    std::fflush(out_);
  }
  std::FILE* out_;
};

// Prints the item's status texts until its last one, or until a request to
// stop has ended its downloads.
void followItem(ItemPipeline& pipeline, TerminalWindow& window) {
  while (pipeline.taskStatus() == TaskStatus::downloading) {
    if (os::stopRequested()) {
      pipeline.stopDownloads();
      pipeline.waitForWorkers();
      break;
    }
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

// Exit status 0 once the item folders are gone, 1 when the directory may
// not be emptied or a deletion failed, with the reason.
int removeDownloads(const std::string& utf8Directory) {
  std::filesystem::path directory = os::utf8Path(utf8Directory);
  if (!mayRemoveDownloads(directory, os::keptFolders())) {
    std::fprintf(stderr, "ganvor-cli: %s is not a download directory that may be emptied\n", utf8Directory.c_str());
    return 1;
  }
  if (std::error_code error = removeItemFolders(directory)) {
    std::fprintf(stderr, "ganvor-cli: %s\n", os::errorMessage(error).c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  os::prepareConsole();
  os::catchStopRequests();
  std::string why;
  std::optional<CommandLine> command = parseCommandLine(os::utf8Arguments(argc, argv), why);
  if (!command) {
    if (!why.empty()) std::fprintf(stderr, "ganvor-cli: %s\n", why.c_str());
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (command->help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (command->version) {
    std::printf("ganvor-cli %s\n", std::string(kVersion).c_str());
    return 0;
  }
  if (command->mayRemoveDownloads) {
    return mayRemoveDownloads(os::utf8Path(*command->mayRemoveDownloads), os::keptFolders()) ? 0 : 1;
  }
  if (command->removeDownloads) return removeDownloads(*command->removeDownloads);
  std::optional<std::string> savedPage;
  if (command->savedPage && !(savedPage = readFile(*command->savedPage))) return 2;
  if (command->linkList) {
    std::optional<std::string> list = readFile(*command->linkList);
    if (!list) return 2;
    std::ranges::copy(linksInList(*list), std::back_inserter(command->links));
  }
  if (command->login) {
    if (std::string error = takeLogin(*command->login, platformTable(), command->web); !error.empty()) {
      std::fprintf(stderr, "ganvor-cli: %s\n", error.c_str());
      return 2;
    }
  }
  configureWeb(command->web);
  std::FILE* progressOut = command->json ? stderr : stdout;
  PrintedNotice notice(progressOut);
  if (!passNoticeCheck(notice)) return 3;

  auto window = std::make_shared<TerminalWindow>(progressOut, command->ticked,
                                                 command->directory.value_or(defaultDownloadDirectory()));
  // While an item downloads, the next link is analysed ahead: its lines wait
  // until the item has been reported, and its downloads until it has ended;
  // the pages of the few links after it come meanwhile.
  const std::vector<std::string> links = savedPage ? std::vector<std::string>{} : command->links;
  PagesAhead pages(platformTable(), links);
  ItemPipeline pipeline(window, platformTable(), [&pages](const Text& address) { return pages.fetch(address); });
  bool refused = false;
  bool failed = false;
  // What became of the link the window took last: refused, or its item
  // followed to its end and reported.
  auto refusedLink = [&](const std::string& link) {
    if (!window->refused()) return false;
    refused = true;
    if (command->json) std::printf("%s\n", refusalReport(link, window->message()).c_str());
    std::fflush(stdout);
    return true;
  };
  auto followAndReport = [&](const std::string& link, int row) {
    followItem(pipeline, *window);
    if (pipeline.verdictOf(row) == PageVerdict::login) {
      std::fputs("  hint: --cookies-from-browser BROWSER fetches as your browser's login\n", stderr);
    }
    reportFailedFiles(pipeline.failedFilesOf(row));
    failed = failed || pipeline.progressOf(row).failedCount > 0;
    if (command->json) std::printf("%s\n", itemReport(link, pipeline, row).c_str());
    std::fflush(stdout);
  };
  if (savedPage) {
    const std::string link = command->links.empty() ? "" : command->links.front();
    window->setItemLink(utf8ToLocal(link));
    pipeline.openSavedPage(Bytes(savedPage->begin(), savedPage->end()));
    if (!refusedLink(link)) followAndReport(link, pipeline.currentRow());
  }
  bool analysedAhead = false;
  for (std::size_t i = 0; i < links.size() && !os::stopRequested(); ++i) {
    pages.fetchFrom(i + 1);
    if (std::exchange(analysedAhead, false)) {
      window->releaseLines();
      pipeline.concludeAnalysisAhead();
    } else {
      window->setItemLink(utf8ToLocal(links[i]));
      pipeline.recognizeLink();
    }
    if (refusedLink(links[i])) continue;
    const int row = pipeline.currentRow();
    if (i + 1 < links.size()) {
      window->holdLines();
      window->setItemLink(utf8ToLocal(links[i + 1]));
      pipeline.analyseAhead();
      analysedAhead = true;
    }
    followAndReport(links[i], row);
  }
  pipeline.waitForWorkers();  // a worker with nothing to fetch may still be making its folder
  if (os::stopRequested()) {
    std::fputs("ganvor-cli: stopped\n", stderr);
    os::stopHandled();
    return kStopped;
  }
  return refused ? 2 : failed ? 1 : 0;
}
