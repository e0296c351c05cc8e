// ganvor-icons OUTPUT-FOLDER: writes the program's icon into an icon theme's
// tree, OUTPUT-FOLDER/hicolor/SIZExSIZE/apps/ganvor.png for each size, as
// the build installs them.
#include <QDir>
#include <QGuiApplication>
#include <cstdio>

#include "app/artwork.h"

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  const QStringList arguments = QGuiApplication::arguments();
  if (arguments.size() != 2) {
    std::fputs("usage: ganvor-icons OUTPUT-FOLDER\n", stderr);
    return 2;
  }
  for (int size : ganvor::app::kProgramIconSizes) {
    QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(arguments[1]).arg(size);
    if (!QDir().mkpath(folder) || !ganvor::app::programIcon(size).save(folder + QStringLiteral("/ganvor.png"))) {
      std::fprintf(stderr, "ganvor-icons: cannot write into %s\n", qPrintable(folder));
      return 1;
    }
  }
  return 0;
}
