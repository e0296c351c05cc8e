/*
 * Implements Dialogs with Qt's message boxes, the system folder picker and QDesktopServices, and
 * adds a browser opener that checks each address first.
 */
#include "app/dialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

#include "frontend/browser_address.h"

namespace ganvor::app {

void SystemDialogs::message(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("信息："), text, QMessageBox::Ok);
  // Application-modal: every window of the program is blocked while exec runs its own event loop.
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

bool SystemDialogs::confirmExit() {
  QMessageBox box(QMessageBox::Question, QStringLiteral("是否退出"), QStringLiteral("您确定要退出程序吗？"),
                  QMessageBox::Yes | QMessageBox::No);
  box.setWindowModality(Qt::ApplicationModal);
  return box.exec() == QMessageBox::Yes;
}

QString SystemDialogs::chooseFolder(QWidget* owner) {
  return QFileDialog::getExistingDirectory(owner, QStringLiteral("文件保存在哪里？"));
}

void SystemDialogs::openAddress(const QString& address) { QDesktopServices::openUrl(QUrl(address)); }

void SystemDialogs::openFolder(const QString& folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); }

void openInBrowser(Dialogs& dialogs, const QString& address) {
  // The text goes to mayOpenInBrowser as UTF-8; an address it refuses is dropped without a word.
  if (frontend::mayOpenInBrowser(address.toStdString())) dialogs.openAddress(address);
}

}  // namespace ganvor::app
