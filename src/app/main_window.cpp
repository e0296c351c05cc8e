/*
 * Builds the main window from its definition, looks its controls up by their defined object names,
 * and routes user input onward: control actions, the row menu, double clicks and drops on the
 * window or the link box. Row status and failures can be set at once or posted, the posted ones
 * applied together by makePostedChanges, which then runs afterPostedChanges_. Closing asks for
 * confirmation and fades the window out before accepting. The callbacks for link recognition,
 * saved pages and row actions may be unset; each is checked before use.
 */
#include "app/main_window.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QTreeWidget>

#include "app/about_window.h"
#include "app/defined_controls.h"
#include "app/picture_box.h"
#include "app/qt_item_window.h"
#include "frontend/start_directory.h"
#include "frontend/task_rows.h"
#include "frontend/window_definition.h"

namespace ganvor::app {
namespace {

// toStdString gives UTF-8, the encoding the frontend layer works in.
std::string toUtf8(const QString& text) { return text.toStdString(); }

QFont definedFont(const frontend::FontDefinition& definition) {
  QFont font(fromUtf8(definition.face));
  font.setPixelSize(definition.pixelHeight);
  font.setWeight(QFont::Weight(definition.weight));
  return font;
}

// What a drag carries, in the shared layer's terms.
frontend::Drag dragOf(const QMimeData* data) {
  frontend::Drag drag;
  // Local file URLs become paths in localFiles and every other URL, whatever its scheme, goes to
  // addresses; the plain text is kept as well, so dropMeaning can choose among them.
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) {
      drag.localFiles.push_back(toUtf8(url.toLocalFile()));
    } else {
      drag.addresses.push_back(toUtf8(url.toString()));
    }
  }
  drag.text = toUtf8(data->text());
  return drag;
}

}  // namespace

QFont windowFont() { return definedFont(frontend::windowFont()); }

QFont platformFont() { return definedFont(frontend::platformFont()); }

void installFontSubstitutes() {
  for (const frontend::FontDefinition* font : {&frontend::windowFont(), &frontend::platformFont()}) {
    QStringList sameDesign;
    for (std::string_view face : font->sameDesign) sameDesign << fromUtf8(face);
    QFont::insertSubstitutions(fromUtf8(font->face), sameDesign);
  }
}

// Searches all descendants by object name and type; null when no such control exists.
template <typename Control>
Control* MainWindow::control(const char* name) const {
  return findChild<Control*>(QString::fromUtf8(name));
}

MainWindow::MainWindow(Dialogs& dialogs) : dialogs_(dialogs) {
  placeWindow(*this, frontend::mainWindow());
  buildControls(*this, frontend::mainWindow(), [this](frontend::Action action) { act(action); });
  // These names are the object names the main window definition gives its controls, so
  // buildControls must run before these lookups.
  linkBox_ = control<QLineEdit>("编辑框1");
  directoryBox_ = control<QLineEdit>("编辑框3");
  const char* boxes[] = {"选择框1", "选择框2", "选择框3", "选择框4"};
  for (int i = 0; i < 4; ++i) categoryBoxes_[i] = control<QCheckBox>(boxes[i]);
  taskList_ = control<QTreeWidget>("超级列表框1");
  preview_ = control<PictureBox>("图片框1");

  // The filter lets takeDrop see drops on the link box before QLineEdit takes them as plain text.
  linkBox_->installEventFilter(this);
  setAcceptDrops(true);
  taskList_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(taskList_, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // A right click on empty space finds no item, giving row -1 and no menu.
    int row = taskList_->indexOfTopLevelItem(taskList_->itemAt(at));
    if (row >= 0) rowMenu(row)->popup(taskList_->viewport()->mapToGlobal(at));
  });
  connect(taskList_, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item) { openItemFolder(taskList_->indexOfTopLevelItem(item)); });
}

MainWindow::~MainWindow() {
  // The item window is held weakly; it is detached only if it still exists.
  if (auto itemWindow = itemWindow_.lock()) itemWindow->detach();
}

void MainWindow::act(frontend::Action action) {
  switch (action) {
    case frontend::Action::recognizeLink:
      if (recognizeLink_) recognizeLink_();
      break;
    case frontend::Action::changeDirectory: changeDirectory(); break;
    case frontend::Action::showAbout: showAboutWindow(); break;
    // Every other action is a link: actionAddress gives its address and openInBrowser checks it
    // before opening.
    default: openInBrowser(dialogs_, fromUtf8(frontend::actionAddress(action)));
  }
}

int MainWindow::addTaskRow(const QStringList& columns) {
  auto* row = new QTreeWidgetItem(taskList_, columns);
  int index = 0;
  for (const frontend::Column& column : frontend::taskListColumns()) {
    // Each row repeats the header's centring column by column, so cells line up under their
    // captions.
    if (column.centred) row->setTextAlignment(index, Qt::AlignHCenter);
    ++index;
  }
  taskList_->scrollToItem(row);
  // New rows go at the end, so the index returned is the row's number for the set and post calls.
  return taskList_->indexOfTopLevelItem(row);
}

void MainWindow::setRowStatus(int row, const QString& status) {
  // Column 3 holds the status; a row number out of range is ignored, since topLevelItem then
  // returns null.
  if (QTreeWidgetItem* item = taskList_->topLevelItem(row)) item->setText(3, status);
}

void MainWindow::setRowFailures(int row, const QStringList& failures) {
  std::vector<std::string> lines;
  for (const QString& failure : failures) lines.push_back(failure.toStdString());
  if (QTreeWidgetItem* item = taskList_->topLevelItem(row)) {
    item->setToolTip(3, fromUtf8(frontend::failuresToolTip(lines)));
  }
}

void MainWindow::postRowStatus(int row, const QString& status) {
  // Row and a copy of the text are captured; the change is only queued and takes effect when
  // makePostedChanges runs.
  postedChanges_.post([this, row, status] { setRowStatus(row, status); });
}

void MainWindow::postRowFailures(int row, const QStringList& failures) {
  postedChanges_.post([this, row, failures] { setRowFailures(row, failures); });
}

void MainWindow::makePostedChanges() {
  // The after-hook runs on every call, even when no change was queued.
  for (const std::function<void()>& change : postedChanges_.takeAll()) change();
  if (afterPostedChanges_) afterPostedChanges_();
}

QMenu* MainWindow::rowMenu(int row) {
  auto* menu = new QMenu(this);
  // rowMenu builds a fresh menu on each right click, so each one deletes itself once closed.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // Without a state callback the entries come from a default RowState.
  const frontend::RowState state = rowActions_.state ? rowActions_.state(row) : frontend::RowState{};
  // The link in column 2 is read now, so Copy link copies what the row showed when its menu
  // opened.
  const QString link = taskList_->topLevelItem(row)->text(2);
  QMenu* browsers = nullptr;
  for (const frontend::RowMenuEntry& entry : frontend::rowMenu(state)) {
    QMenu* into = menu;
    // Browser-login entries share one submenu, made at the first of them; all others go straight
    // into the menu in rowMenu's order.
    if (entry.command == frontend::RowCommand::retryWithBrowserLogin) {
      if (browsers == nullptr) browsers = menu->addMenu(fromUtf8(frontend::kBrowserLoginCaption));
      into = browsers;
    }
    QAction* action = into->addAction(fromUtf8(entry.caption), this, [this, row, link, entry] {
      switch (entry.command) {
        case frontend::RowCommand::openFolder: openItemFolder(row); break;
        case frontend::RowCommand::retryFailedPictures:
          if (rowActions_.retryFailedPictures) rowActions_.retryFailedPictures(row);
          break;
        case frontend::RowCommand::copyLink: QGuiApplication::clipboard()->setText(link); break;
        case frontend::RowCommand::retryWithBrowserLogin:
          if (rowActions_.retryWithBrowserLogin) rowActions_.retryWithBrowserLogin(row, entry.browser);
          break;
      }
    });
    action->setEnabled(entry.enabled);
    // Only checked entries become checkable, so unchecked ones show no check box at all.
    action->setCheckable(entry.checked);
    action->setChecked(entry.checked);
  }
  return menu;
}

void MainWindow::openItemFolder(int row) {
  std::filesystem::path folder = rowActions_.state ? rowActions_.state(row).folder : std::filesystem::path();
  // No state callback or an empty folder does nothing; the path passes through UTF-16 so non-ASCII
  // folder names reach Qt intact.
  if (!folder.empty()) dialogs_.openFolder(QString::fromStdU16String(folder.u16string()));
}

void MainWindow::changeDirectory() {
  QString folder = dialogs_.chooseFolder(this);
  // A cancelled choice leaves the directory box and the remembered folder as they were.
  if (folder.isEmpty()) return;
  directoryBox_->setText(folder);
  frontend::rememberDirectory(folder.toStdString());
}

void MainWindow::showAboutWindow() {
  // Made on the stack; exec blocks until the dialog closes, and the dialog is destroyed on return.
  AboutWindow about(this);
  about.exec();
}

void MainWindow::fadeOut() {
  // Each step maps 0–255 to Qt's 0–1 opacity, is announced through opacityApplied, then events are
  // processed until at least a millisecond has passed so the step is painted before the next.
  for (int opacity : frontend::fadeOpacities()) {
    setWindowOpacity(opacity / 255.0);
    emit opacityApplied(opacity);
    QDeadlineTimer tick(1);
    do {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    } while (!tick.hasExpired());
  }
}

// The window's own drops may carry links, so takesLinks is true here and false in the link box's
// filter; what a drag then means is dropMeaning's call.
bool MainWindow::event(QEvent* event) { return takeDrop(event, true) || QWidget::event(event); }

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  return (watched == linkBox_ && takeDrop(event, false)) || QWidget::eventFilter(watched, event);
}

bool MainWindow::takeDrop(QEvent* event, bool takesLinks) {
  QEvent::Type type = event->type();
  // Any other event passes on untouched.
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
  auto* drag = static_cast<QDropEvent*>(event);
  frontend::DropMeaning meaning = frontend::dropMeaning(dragOf(drag->mimeData()), takesLinks);
  if (meaning.kind == frontend::DropMeaning::Kind::nothing) return false;
  // Enter and move are accepted too, so the pointer shows a drop is possible; only the drop itself
  // acts.
  drag->acceptProposedAction();
  if (type != QEvent::Drop) return true;
  QString value = fromUtf8(meaning.value);
  if (meaning.kind == frontend::DropMeaning::Kind::link) {
    linkBox_->setText(value);  // as if pasted
    return true;
  }
  // Once the drop has returned, so that the file manager is not held while
  // the page is analysed.
  QTimer::singleShot(0, this, [this, value] { openPageFile(value); });
  return true;
}

void MainWindow::openPageFile(const QString& file) {
  QFile page(file);
  // A failed open shows the reason in a message; a read page goes to openSavedPage_ as raw bytes,
  // or nowhere when no handler is set.
  if (!page.open(QIODevice::ReadOnly)) {
    dialogs_.message(QStringLiteral("无法读取网页文件：") + page.errorString());
  } else if (openSavedPage_) {
    openSavedPage_(page.readAll());
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Answering No ignores the event, so the window stays open and nothing fades.
  if (!dialogs_.confirmExit()) {
    event->ignore();
    return;
  }
  // The fade runs to the end before the close is accepted, so the window vanishes only after its
  // last step.
  fadeOut();
  event->accept();
}

}  // namespace ganvor::app
