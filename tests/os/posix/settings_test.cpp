/*
 * Checks that rememberSetting and rememberedSetting keep values in a Qt-style INI file at
 * ganvor/ganvor.conf under a temporary XDG_CONFIG_HOME. Values must round-trip, other keys and
 * sections must survive a write, and values in Qt's non-text forms must read as nothing. A blocked
 * folder must make a write fail.
 */
#include "os/settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "os/posix/scoped_variable.h"
#include "os/setting_values.h"

namespace ganvor::os {
namespace {

namespace fs = std::filesystem;

class SettingsFileTest : public ::testing::Test {
 protected:
  SettingsFileTest() { fs::create_directories(config); }
  ~SettingsFileTest() override { fs::remove_all(config); }

  std::string fileText() {
    std::ifstream in(config / "ganvor" / "ganvor.conf");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void writeFile(const std::string& text) {
    fs::create_directories(config / "ganvor");
    std::ofstream(config / "ganvor" / "ganvor.conf") << text;
  }

  const fs::path config = fs::temp_directory_path() / ("ganvor-settings-" + std::to_string(getpid()));
  // Declared after config so that config is already built when its string is read here.
  ScopedVariable home{"XDG_CONFIG_HOME", config.string()};
};

TEST_F(SettingsFileTest, WhatIsRememberedComesBackAsItWas) {
  EXPECT_EQ(rememberedSetting("downloadDirectory"), std::nullopt);
  for (std::string_view value : kSettingValues) {
    ASSERT_TRUE(rememberSetting("downloadDirectory", value));
    EXPECT_EQ(rememberedSetting("downloadDirectory"), value);
  }
  EXPECT_EQ(fileText(), "[General]\ndownloadDirectory=\n\n");
}

TEST_F(SettingsFileTest, OtherSettingsAndSectionsStay) {
  writeFile("[General]\nother=1\n\n[Window]\ndownloadDirectory=elsewhere\n");
  // The same key under [Window] is not read; only keys in the General section count.
  EXPECT_EQ(rememberedSetting("downloadDirectory"), std::nullopt);  // only the unsectioned names are ours
  ASSERT_TRUE(rememberSetting("downloadDirectory", "/a b"));
  // The new key goes at the end of the General section, after its blank line, and the Window
  // section is left as it was.
  EXPECT_EQ(fileText(), "[General]\nother=1\n\ndownloadDirectory=/a b\n[Window]\ndownloadDirectory=elsewhere\n");
  ASSERT_TRUE(rememberSetting("downloadDirectory", "/c"));
  EXPECT_EQ(rememberedSetting("downloadDirectory"), "/c");
  EXPECT_EQ(rememberedSetting("other"), "1");
}

TEST_F(SettingsFileTest, ValuesOfOtherKindsAreNoText) {
  const struct {
    const char* line;
    std::optional<std::string> value;
  } cases[] = {
      {"downloadDirectory=a, b", std::nullopt},             // a list
      {"downloadDirectory=@ByteArray(abc)", std::nullopt},  // bytes
      {"downloadDirectory=/a ; a comment", "/a"},           // as Qt reads it
      {"downloadDirectory=\"/a, b\" ; quoted", "/a, b"},
      {"downloadDirectory=\\x5357\\x4eac", "南京"},
  };
  for (const auto& c : cases) {
    writeFile(std::string("[General]\n") + c.line + "\n");
    EXPECT_EQ(rememberedSetting("downloadDirectory"), c.value) << c.line;
  }
}

TEST_F(SettingsFileTest, NothingIsStoredWhereTheFolderCannotBeMade) {
  // A plain file where the ganvor folder must go keeps the folder from being made, so the write
  // reports failure.
  std::ofstream(config / "ganvor") << "a file where the folder should be";
  EXPECT_FALSE(rememberSetting("downloadDirectory", "/a"));
}

}  // namespace
}  // namespace ganvor::os
