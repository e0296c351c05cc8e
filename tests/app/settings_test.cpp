// The settings file is the one Qt's settings wrote before: each side reads
// what the other wrote.
#include "os/settings.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <chrono>
#include <filesystem>

#include "os/setting_values.h"

namespace ganvor::os {
namespace {

QSettings qtSettings() { return QSettings(QStringLiteral("ganvor"), QStringLiteral("ganvor")); }

// Qt reads the file again only when its size or time of change differs from
// what it last saw; two writes of one size within a millisecond look alike
// to it, so each of ours is dated apart.
void rememberForQt(std::string_view value) {
  static int writes = 0;
  ASSERT_TRUE(rememberSetting("downloadDirectory", value));
  const QString file = qtSettings().fileName();
  std::filesystem::last_write_time(file.toStdString(),
                                   std::filesystem::file_time_type::clock::now() + std::chrono::hours(++writes));
}

TEST(SettingsFile, QtAndWeReadWhatTheOtherWrote) {
  for (std::string_view value : kSettingValues) {
    QString asQt = QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
    rememberForQt(value);
    EXPECT_EQ(qtSettings().value(QStringLiteral("downloadDirectory")).toString(), asQt);
    rememberForQt("something else");
    qtSettings().setValue(QStringLiteral("downloadDirectory"), asQt);
    EXPECT_EQ(rememberedSetting("downloadDirectory"), value);
  }
}

}  // namespace
}  // namespace ganvor::os
