/*
 * Adapts the main window to the pipeline's window interface. Reads of the link box, category boxes
 * and directory box convert between the local code page and Qt's UTF-16, and give an empty value
 * when no window is attached. addTaskRow gives 0 in that case. Row status and failure changes are
 * not applied directly: they are posted through handOver to the window's queue, so they reach the
 * user-interface thread in the order handed over.
 */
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
  // Local code-page text goes through UTF-16 units because that is what QString holds.
  std::u16string units = os::toUtf16(local, os::CodePage::local);
  return QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
}

Text toLocal(const QString& text) {
  return os::fromUtf16(
      std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())),
      os::CodePage::local);
}

Text QtItemWindow::itemLink() { return window() ? toLocal(window()->linkBox()->text()) : Text(); }

void QtItemWindow::clearItemLink() {
  if (window()) window()->linkBox()->clear();
}

Categories QtItemWindow::tickedCategories() {
  if (!window()) return {};
  auto ticked = [this](int number) { return window()->categoryBox(number)->isChecked(); };
  // Category boxes 1 to 4 in order; categoryBox numbers them from 1.
  return {ticked(1), ticked(2), ticked(3), ticked(4)};
}

Text QtItemWindow::downloadDirectory() { return window() ? toLocal(window()->directoryBox()->text()) : Text(); }

void QtItemWindow::showMessage(std::string_view message) { dialogs_.message(fromLocal(message)); }

int QtItemWindow::addTaskRow(const TaskRow& row) {
  if (!window()) return 0;
  return window()->addTaskRow(
      {fromLocal(row.shopName), fromLocal(row.title), fromLocal(row.itemAddress), fromLocal(row.status)});
}

void QtItemWindow::showPreview(const Bytes& picture) {
  if (window()) window()->preview()->setPicture(toByteArray(picture));
}

void QtItemWindow::processPendingEvents() { QCoreApplication::processEvents(); }

void QtItemWindow::setRowStatus(int row, Text status) {
  handOver([&](MainWindow& shown) { shown.postRowStatus(row, fromLocal(status)); });
}

void QtItemWindow::setRowFailures(int row, std::vector<Text> failures) {
  QStringList lines;
  // The failure lines are converted here, on the calling thread, before the hand-over.
  for (const Text& failure : failures) lines << fromLocal(failure);
  handOver([&](MainWindow& shown) { shown.postRowFailures(row, lines); });
}

}  // namespace ganvor::app
