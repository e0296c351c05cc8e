// The settings file is the one Qt's settings wrote before: each side reads
// what the other wrote.
#include "os/settings.h"

#include <gtest/gtest.h>

#include <QSettings>

#include "os/setting_values.h"

namespace ganvor::os {
namespace {

QSettings qtSettings() { return QSettings(QStringLiteral("ganvor"), QStringLiteral("ganvor")); }

TEST(SettingsFile, QtAndWeReadWhatTheOtherWrote) {
  for (std::string_view value : kSettingValues) {
    QString asQt = QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
    ASSERT_TRUE(rememberSetting("downloadDirectory", value));
    EXPECT_EQ(qtSettings().value(QStringLiteral("downloadDirectory")).toString(), asQt);
    ASSERT_TRUE(rememberSetting("downloadDirectory", "something else"));
    qtSettings().setValue(QStringLiteral("downloadDirectory"), asQt);
    EXPECT_EQ(rememberedSetting("downloadDirectory"), value);
  }
}

}  // namespace
}  // namespace ganvor::os
