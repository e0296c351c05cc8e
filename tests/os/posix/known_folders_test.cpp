/*
 * Checks that desktopFolder() picks the desktop under a home folder the test builds and points
 * HOME at. XDG_CONFIG_HOME is unset so the user-dirs file comes from home/.config. Each case
 * builds its folders and desktop line anew, and a second test unsets HOME to check the password
 * entry's home is used instead.
 */
#include "os/known_folders.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "os/posix/scoped_variable.h"

namespace ganvor::os {
namespace {

namespace fs = std::filesystem;

class DesktopFolderTest : public ::testing::Test {
 protected:
  // The fixture makes no folder up front; each case creates the home tree itself, and it is
  // removed once at the end.
  ~DesktopFolderTest() override { fs::remove_all(home); }
  const fs::path home = fs::temp_directory_path() / ("ganvor-home-" + std::to_string(getpid()));
};

TEST_F(DesktopFolderTest, TheFirstFolderThatExists) {
  struct Case {
    std::string what;
    std::vector<std::string> folders;  // under the home folder
    std::string userDirs;              // the XDG desktop line, if any
    std::string expected;              // under the home folder
  };
  // An empty expected suffix means the answer is the home folder itself, with no desktop beneath
  // it. A named desktop that is missing falls back to Desktop.
  const Case cases[] = {
      {"the session's desktop", {"桌面", "Desktop"}, "XDG_DESKTOP_DIR=\"$HOME/桌面\"", "/桌面"},
      {"the session's desktop is gone", {"Desktop"}, "XDG_DESKTOP_DIR=\"$HOME/桌面\"", "/Desktop"},
      {"Desktop", {"Desktop"}, "", "/Desktop"},
      {"no desktop at all", {}, "", ""},
  };
  ScopedVariable config("XDG_CONFIG_HOME", std::nullopt);
  ScopedVariable homeVariable("HOME", home.string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Wiped before each case so folders or a user-dirs file from an earlier case cannot change the
    // answer.
    fs::remove_all(home);
    fs::create_directories(home / ".config");
    for (const std::string& folder : c.folders) fs::create_directory(home / folder);
    if (!c.userDirs.empty()) std::ofstream(home / ".config" / "user-dirs.dirs") << c.userDirs << "\n";
    EXPECT_EQ(desktopFolder(), home.string() + c.expected);
  }
}

TEST_F(DesktopFolderTest, WithoutHomeTheUsersEntryCounts) {
  ScopedVariable homeVariable("HOME", std::nullopt);
  ScopedVariable config("XDG_CONFIG_HOME", std::nullopt);
  const passwd* entry = getpwuid(getuid());
  ASSERT_NE(entry, nullptr);
  std::string desktop = desktopFolder();
  // Only the prefix is checked, since which desktop folder exists under the real home is not
  // known.
  EXPECT_TRUE(desktop.starts_with(entry->pw_dir)) << desktop;
  EXPECT_TRUE(fs::path(desktop).is_absolute());
}

}  // namespace
}  // namespace ganvor::os
