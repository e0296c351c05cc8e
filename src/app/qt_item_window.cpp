#include "app/qt_item_window.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>

#include "app/main_window.h"
#include "app/picture_box.h"
#include "app/picture_decoding.h"
#include "os/codepage.h"

namespace ganvor::app {

QString fromLocal(std::string_view local) {
  std::u16string units = os::toUtf16(local, os::CodePage::local);
  return QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
}

Text toLocal(const QString& text) {
  return os::fromUtf16(
      std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())),
      os::CodePage::local);
}

void QtItemWindow::attach(MainWindow* window) {
  std::lock_guard lock(lock_);
  window_ = window;
}

void QtItemWindow::detach() { attach(nullptr); }

// The calls below come from the user-interface thread, which also destroys
// the window, so window_ cannot change under them.
Text QtItemWindow::itemLink() { return window_ ? toLocal(window_->linkBox()->text()) : Text(); }

void QtItemWindow::clearItemLink() {
  if (window_) window_->linkBox()->clear();
}

Categories QtItemWindow::tickedCategories() {
  if (!window_) return {};
  auto ticked = [this](int number) { return window_->categoryBox(number)->isChecked(); };
  return {ticked(1), ticked(2), ticked(3), ticked(4)};
}

Text QtItemWindow::downloadDirectory() { return window_ ? toLocal(window_->directoryBox()->text()) : Text(); }

void QtItemWindow::showMessage(std::string_view message) { dialogs_.message(fromLocal(message)); }

int QtItemWindow::addTaskRow(const TaskRow& row) {
  if (!window_) return 0;
  return window_->addTaskRow(
      {fromLocal(row.shopName), fromLocal(row.title), fromLocal(row.itemAddress), fromLocal(row.status)});
}

void QtItemWindow::showPreview(const Bytes& picture) {
  if (window_) window_->preview()->setPicture(toByteArray(picture));
}

void QtItemWindow::processPendingEvents() { QCoreApplication::processEvents(); }

void QtItemWindow::setRowStatus(int row, Text status) {
  std::lock_guard lock(lock_);
  if (window_) window_->postRowStatus(row, fromLocal(status));
}

void QtItemWindow::setRowFailures(int row, std::vector<Text> failures) {
  QStringList lines;
  for (const Text& failure : failures) lines << fromLocal(failure);
  std::lock_guard lock(lock_);
  if (window_) window_->postRowFailures(row, lines);
}

}  // namespace ganvor::app
