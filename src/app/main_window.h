// The main window: the platform links, the preview, the link box and the
// button, the four download boxes, the download directory and the task list.
// The controls carry the names of the window definition as object names.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <utility>

#include "app/dialogs.h"
#include "frontend/status_queue.h"
#include "frontend/task_rows.h"
#include "frontend/window_definition.h"

class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;

namespace ganvor::app {

class PictureBox;
class QtItemWindow;

class MainWindow : public QWidget {
  Q_OBJECT

 public:
  explicit MainWindow(Dialogs& dialogs);
  ~MainWindow() override;

  // What the click on "解析下载" runs.
  void setRecognizeLink(std::function<void()> recognizeLink) { recognizeLink_ = std::move(recognizeLink); }
  // What a page file dropped on the window runs, with the file's bytes.
  void setOpenSavedPage(std::function<void(const QByteArray& page)> openSavedPage) {
    openSavedPage_ = std::move(openSavedPage);
  }
  void setRowActions(frontend::RowActions actions) { rowActions_ = std::move(actions); }
  // The pipeline's view of this window, told when the window goes.
  void setItemWindow(std::weak_ptr<QtItemWindow> itemWindow) { itemWindow_ = std::move(itemWindow); }

  QLineEdit* linkBox() const { return linkBox_; }
  QLineEdit* directoryBox() const { return directoryBox_; }
  QCheckBox* categoryBox(int number) const { return categoryBoxes_[number - 1]; }
  QTreeWidget* taskList() const { return taskList_; }
  PictureBox* preview() const { return preview_; }

  // Appends a row of the task list, scrolled into view; gives its index.
  int addTaskRow(const QStringList& columns);
  void setRowStatus(int row, const QString& status);
  // The failed files of the row's item, listed in its status cell's tooltip.
  void setRowFailures(int row, const QStringList& failures);
  // From any thread, without waiting: the change is queued and made on the
  // user-interface thread, in the order posted.
  void postRowStatus(int row, const QString& status);
  void postRowFailures(int row, const QStringList& failures);
  // Runs after each round of posted changes, on the user-interface thread:
  // an item may have ended.
  void setAfterPostedChanges(std::function<void()> after) { afterPostedChanges_ = std::move(after); }

  // A row's menu, which the right button opens: its folder, its failed
  // pictures downloaded again, its link copied. The caller shows or deletes it.
  QMenu* rowMenu(int row);
  // In the system's file manager, as a double-click on the row does; nothing
  // when the row's folder is not there.
  void openItemFolder(int row);

  // A page saved from the browser, as when its file is dropped on the window.
  void openPageFile(const QString& file);
  // "更改目录": the chosen folder goes into the box and is remembered for
  // the next start.
  void changeDirectory();
  void showAboutWindow();
  // The steps of falling opacity, events dispatched between them.
  void fadeOut();

 signals:
  void opacityApplied(int opacity);

 protected:
  void closeEvent(QCloseEvent* event) override;
  // A file dragged onto the window, the link box included, is taken as a
  // saved page; a link dragged onto the window lands in the link box, and
  // text still drops into the link box where it is dropped.
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Makes every change posted so far; on the user-interface thread.
  Q_INVOKABLE void makePostedChanges();
  // With takesLinks, a dragged link is taken too, not only a file.
  bool takeDrop(QEvent* event, bool takesLinks);
  // What a control's action does: a link, the About window, the button or the directory.
  void act(frontend::Action action);
  template <typename Control>
  Control* control(const char* name) const;

  Dialogs& dialogs_;
  std::function<void()> recognizeLink_;
  std::function<void(const QByteArray& page)> openSavedPage_;
  frontend::RowActions rowActions_;
  std::function<void()> afterPostedChanges_;
  std::weak_ptr<QtItemWindow> itemWindow_;
  QLineEdit* linkBox_ = nullptr;
  QLineEdit* directoryBox_ = nullptr;
  QCheckBox* categoryBoxes_[4] = {};
  QTreeWidget* taskList_ = nullptr;
  PictureBox* preview_ = nullptr;
  // The changes travel in our own queue, so the hand-over between the
  // threads is one that every tool can see; the posted call that wakes the
  // user-interface thread carries no data.
  StatusQueue<std::function<void()>> postedChanges_{
      [this] { QMetaObject::invokeMethod(this, "makePostedChanges", Qt::QueuedConnection); }};
};

// The fonts of the window definition, with the same design standing in where the face is missing.
QFont windowFont();
QFont platformFont();
void installFontSubstitutes();

}  // namespace ganvor::app
