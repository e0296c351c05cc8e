// ganvor: the window program.
//   ganvor [--connect-to HOST:PORT:HOST2:PORT2]... [--cacert FILE] [--no-skin]
// The first two options route the platform hosts elsewhere, for the sample
// shop; a seller runs the program without them. --no-skin leaves the windows
// in the platform's own look.
#include <QApplication>

#include "app/program.h"
#include "web/internet.h"

namespace {

ganvor::WebSettings webSettingsFrom(const QStringList& arguments) {
  ganvor::WebSettings settings;
  for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
    if (arguments[i] == QStringLiteral("--connect-to")) settings.connectTo.push_back(arguments[++i].toStdString());
    if (arguments[i] == QStringLiteral("--cacert")) settings.certificateAuthorityFile = arguments[++i].toStdString();
  }
  return settings;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  ganvor::configureWeb(webSettingsFrom(QApplication::arguments()));
  ganvor::app::installFontSubstitutes();
  ganvor::app::SystemDialogs dialogs;
  ganvor::app::Program program(dialogs, !QApplication::arguments().contains(QStringLiteral("--no-skin")));
  program.mainWindow().show();
  if (!program.onMainWindowCreated()) return 0;  // the notice page ended the program
  return QApplication::exec();
}
