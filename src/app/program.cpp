#include "app/program.h"

#include <QApplication>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <QTimer>

#include "app/picture_decoding.h"
#include "app/skin_attachment.h"
#include "app/splash_window.h"
#include "frontend/artwork.h"
#include "frontend/start_directory.h"
#include "os/codepage.h"
#include "platforms/platform_table.h"
#include "skin/skin_engine.h"
#include "startup/notice.h"

namespace ganvor::app {
namespace {

QString fromNotice(std::string_view gb18030) { return QString::fromStdString(os::gb18030ToUtf8(gb18030)); }

// The program's icon as it was drawn for each size, so that the small ones stay sharp.
QIcon programIcon() {
  QIcon icon;
  for (int size : frontend::kProgramIconSizes) {
    icon.addPixmap(QPixmap::fromImage(decodePicture(toByteArray(frontend::programIconPng(size)))));
  }
  return icon;
}

}  // namespace

Program::Program(Dialogs& dialogs, bool skinned)
    : dialogs_(dialogs),
      itemWindow_(std::make_shared<QtItemWindow>(dialogs)),
      pipeline_(std::make_unique<ItemPipeline>(itemWindow_, platformTable())),
      skinEngine_(skinned ? loadSkinEngine() : MemoryLibrary()),
      mainWindow_(std::make_unique<MainWindow>(dialogs)) {
  QApplication::setWindowIcon(programIcon());  // every window's, the About window and the boxes included
  itemWindow_->attach(mainWindow_.get());
  mainWindow_->setItemWindow(itemWindow_);
  mainWindow_->setRecognizeLink([this] { pipeline_->recognizeLink(); });
  mainWindow_->setRowActions({
      .state = [this](int row) { return frontend::rowState(*pipeline_, row); },
      .retryFailedPictures = [this](int row) { pipeline_->retryFailedPictures(row); },
      .retryWithBrowserLogin =
          [this](int row, const std::string& browser) { frontend::retryWithBrowserLogin(*pipeline_, row, browser); },
  });
  mainWindow_->setOpenSavedPage(
      [this](const QByteArray& page) { pipeline_->openSavedPage(Bytes(page.begin(), page.end())); });
}

// The window goes first, so that no status text is shown any more; then the
// pipeline, whose end stops the downloads still running and waits for their
// threads: none of them may outlive what the end of the program tears down.
Program::~Program() {
  inbox_.reset();
  mainWindow_.reset();
  pipeline_.reset();
}

void Program::openPageFilesOnceRunning(const QStringList& files) {
  for (const QString& file : files) {
    QTimer::singleShot(0, mainWindow_.get(), [this, file] { mainWindow_->openPageFile(file); });
  }
}

void Program::receivePages(std::unique_ptr<PageInbox> inbox) {
  inbox_ = std::move(inbox);
  mainWindow_->setAfterPostedChanges([this] { openHandedPages(); });
  inbox_->setWake([this] {
    QMetaObject::invokeMethod(
        mainWindow_.get(), [this] { openHandedPages(); }, Qt::QueuedConnection);
  });
}

void Program::openHandedPages() {
  if (!inbox_) return;  // the program is ending
  inbox_->openInTurn(*pipeline_, [this] {
    mainWindow_->showNormal();
    mainWindow_->raise();
    mainWindow_->activateWindow();
  });
}

bool Program::onMainWindowCreated() {
  attachSkin(skinEngine_, skinData(), nullptr, 0, 0, 0);
  mainWindow_->directoryBox()->setText(QString::fromStdString(frontend::startDirectory()));
  auto splash = std::make_unique<SplashWindow>(mainWindow_.get());
  splash->show();
  QApplication::processEvents();
  return passNoticeCheck();  // on the way out the splash window goes
}

namespace {

// The window shows the notice's message in a message box and opens its
// addresses in the browser.
class WindowNoticeShow : public NoticeShow {
 public:
  explicit WindowNoticeShow(Dialogs& dialogs) : dialogs_(dialogs) {}
  void message(const Text& text) override { dialogs_.message(fromNotice(text)); }
  void downloadAddress(const Text& address) override { openInBrowser(dialogs_, fromNotice(address)); }
  void popupAddress(const Text& address) override { openInBrowser(dialogs_, fromNotice(address)); }

 private:
  Dialogs& dialogs_;
};

}  // namespace

bool Program::passNoticeCheck() {
  WindowNoticeShow show(dialogs_);
  return ganvor::passNoticeCheck(show);
}

}  // namespace ganvor::app
