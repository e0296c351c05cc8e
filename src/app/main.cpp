// ganvor: the window program.
//   ganvor [--connect-to HOST:PORT:HOST2:PORT2]... [--cacert FILE] [--retries N]
//          [--cookies FILE | --cookies-from-browser BROWSER[:PROFILE]] [--no-skin] [PAGE-FILE]
// The first two options route the platform hosts elsewhere, for the sample
// shop; a seller runs the program without them. --retries N says how often a
// picture whose failure may pass is fetched again. The cookie options fetch
// as the seller's browser login, as a row's menu offers it on a login page
// (the browser chosen there is remembered for later starts). --no-skin leaves the
// windows in the platform's own look. A page file, as the desktop hands over
// a saved page opened with the program, is opened once the window is up, as
// if dropped on it. The program runs once per user: a second start hands its
// page files to the first and ends, and the browser's host hands over the
// pages the browser shows.
#include <QApplication>
#include <algorithm>
#include <cstdio>

#include "app/program.h"
#include "platforms/platform_table.h"
#include "startup/routing_options.h"
#include "startup/seller_login.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QGuiApplication::setDesktopFileName(QStringLiteral("com.ganvor.Ganvor"));  // the icon, where the desktop looks it up
  // From Qt's list rather than argv, which on Windows is not UTF-8.
  std::vector<std::string> arguments;
  for (const QString& argument : QApplication::arguments().mid(1)) arguments.push_back(argument.toStdString());
  ganvor::RoutingOptions options = ganvor::takeRoutingOptions(arguments);
  if (!options.refused.empty()) {
    std::fprintf(stderr, "ganvor: %s\n", options.refused.c_str());
    return 2;
  }
  if (std::string error = ganvor::takeWindowLogin(options.login, ganvor::platformTable(), options.web);
      !error.empty()) {
    std::fprintf(stderr, "ganvor: %s\n", error.c_str());
    return 2;
  }
  std::error_code channelError;
  std::unique_ptr<ganvor::PageInbox> inbox = ganvor::PageInbox::open(channelError);
  if (channelError) std::fprintf(stderr, "ganvor: no page can be handed over: %s\n", channelError.message().c_str());
  if (inbox == nullptr && !channelError &&
      ganvor::handToRunningWindow(ganvor::readPageFiles(ganvor::pageFileArguments(options.other)))) {
    return 0;  // the window program that runs has them
  }
  ganvor::configureWeb(options.web);
  ganvor::app::installFontSubstitutes();
  ganvor::app::SystemDialogs dialogs;
  ganvor::app::Program program(dialogs, std::ranges::find(options.other, "--no-skin") == options.other.end());
  program.mainWindow().show();
  if (!program.onMainWindowCreated()) return 0;  // the notice page ended the program
  if (inbox != nullptr) program.receivePages(std::move(inbox));
  QStringList pageFiles;
  for (const std::string& file : ganvor::pageFileArguments(options.other)) {
    pageFiles.append(QString::fromStdString(file));
  }
  program.openPageFilesOnceRunning(pageFiles);
  return QApplication::exec();
}
