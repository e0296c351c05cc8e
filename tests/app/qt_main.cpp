// GoogleTest under a QApplication, without a screen unless one is asked for.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "app/main_window.h"

namespace {

QtMessageHandler standardHandler = nullptr;

// The offscreen platform has no window opacity; the fade is checked by its steps.
void quietAboutOpacity(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (!message.contains(QStringLiteral("window opacity"))) standardHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // What the program remembers goes to a folder of this run, never the user's.
  QTemporaryDir settings;
  qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
  QApplication application(argc, argv);
  standardHandler = qInstallMessageHandler(quietAboutOpacity);
  ganvor::app::installFontSubstitutes();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
