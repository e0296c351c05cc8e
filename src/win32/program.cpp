/*
 * Owns the Win32 front end and wires its parts together. The constructor makes the item window,
 * the pipeline over the platform table, the skin engine when the program is skinned, and the main
 * window, then routes the main window's callbacks into the pipeline. onMainWindowCreated applies
 * the skin, fills a box with the start directory and keeps the splash up during the notice check.
 * receivePages hooks up a page inbox whose pages are opened on the user-interface thread.
 */
#include "win32/program.h"

#include "frontend/skin_attachment.h"
#include "frontend/start_directory.h"
#include "os/codepage.h"
#include "platforms/platform_table.h"
#include "skin/skin_engine.h"
#include "startup/notice.h"
#include "win32/look.h"
#include "win32/texts.h"

namespace ganvor::win32 {
namespace {

// Notice texts are GB18030; they are turned into UTF-8 and then into wide text.
std::wstring fromNotice(std::string_view gb18030) { return fromUtf8(os::gb18030ToUtf8(gb18030)); }

// The window shows the notice's message in a message box and opens its
// addresses in the browser.
class WindowNoticeShow : public NoticeShow {
 public:
  explicit WindowNoticeShow(Dialogs& dialogs) : dialogs_(dialogs) {}
  void message(const Text& text) override { dialogs_.message(fromNotice(text)); }
  // Download and popup addresses are handled the same way.
  void downloadAddress(const Text& address) override { openInBrowser(dialogs_, os::gb18030ToUtf8(address)); }
  void popupAddress(const Text& address) override { openInBrowser(dialogs_, os::gb18030ToUtf8(address)); }

 private:
  Dialogs& dialogs_;
};

}  // namespace

Program::Program(Dialogs& dialogs, bool skinned)
    : dialogs_(dialogs),
      itemWindow_(std::make_shared<Win32ItemWindow>(dialogs)),
      pipeline_(std::make_unique<ItemPipeline>(itemWindow_, platformTable())),
      skinEngine_(skinned ? frontend::loadSkinEngine(hostApplyStyleSheet) : MemoryLibrary()),
      mainWindow_(std::make_unique<MainWindow>(dialogs)) {
  itemWindow_->attach(mainWindow_.get());
  // Captures the item window by shared pointer rather than this; once the window is gone, the item
  // window detaches and stops carrying text to it.
  mainWindow_->setOnDestroyed([itemWindow = itemWindow_] { itemWindow->detach(); });
  mainWindow_->setRecognizeLink([this] { pipeline_->recognizeLink(); });
  mainWindow_->setRowActions({
      .state = [this](int row) { return frontend::rowState(*pipeline_, row); },
      .retryFailedPictures = [this](int row) { pipeline_->retryFailedPictures(row); },
      .retryWithBrowserLogin =
          [this](int row, const std::string& browser) { frontend::retryWithBrowserLogin(*pipeline_, row, browser); },
  });
  mainWindow_->setOpenSavedPage([this](std::vector<std::uint8_t> page) { pipeline_->openSavedPage(page); });
}

// The teardown order matters. The inbox goes first, so its wake can post nothing more. The item
// window is then detached from the main window, and the main window, whose callbacks call the
// pipeline, goes before the pipeline.
Program::~Program() {
  inbox_.reset();
  itemWindow_->detach();
  mainWindow_.reset();
  pipeline_.reset();
}

bool Program::onMainWindowCreated() {
  frontend::attachSkin(skinEngine_, skinData(), nullptr, 0, 0, 0);
  mainWindow_->takeTheLook();
  mainWindow_->setText("编辑框3", fromUtf8(frontend::startDirectory()));
  // A local: it shows while the messages are dispatched and the notice is checked, and it is
  // destroyed on return.
  DefinedWindow splash(frontend::splashWindow(), mainWindow_->handle(), mainWindow_->dpi());
  dispatchPendingMessages();
  WindowNoticeShow show(dialogs_);
  return passNoticeCheck(show);  // on the way out the splash window goes
}

void Program::receivePages(std::unique_ptr<PageInbox> inbox) {
  inbox_ = std::move(inbox);
  mainWindow_->setAfterPostedChanges([this] { openHandedPages(); });
  // The wake may come from another thread, so it only posts; the opening itself runs on the
  // user-interface thread.
  inbox_->setWake([this] { mainWindow_->post([this] { openHandedPages(); }); });
}

void Program::openHandedPages() {
  if (!inbox_) return;  // the program is ending
  // Opens the waiting pages one after another, bringing the main window forward for them.
  inbox_->openInTurn(*pipeline_, [this] { mainWindow_->comeForward(); });
}

void Program::openPageFilesOnceRunning(const std::vector<std::filesystem::path>& files) {
  // Each file is opened once the messages waiting now are handled, as a drop is.
  for (const std::filesystem::path& file : files) mainWindow_->openPageFileLater(file);
}

}  // namespace ganvor::win32
