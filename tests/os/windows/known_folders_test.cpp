#include "os/known_folders.h"

#include <gtest/gtest.h>
#include <windows.h>
// after windows.h, which it builds on
#include <shlobj.h>

#include <filesystem>

#include "os/file_system.h"

namespace ganvor::os {
namespace {

// The shell's own Desktop folder, in UTF-8, which is where a seller looks.
TEST(KnownFolders, DesktopIsTheShellsDesktopFolder) {
  PWSTR shellDesktop = nullptr;
  ASSERT_TRUE(SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Desktop, KF_FLAG_DEFAULT, nullptr, &shellDesktop)));
  std::filesystem::path expected(shellDesktop);
  CoTaskMemFree(shellDesktop);

  std::string desktop = desktopFolder();
  EXPECT_EQ(utf8Path(desktop), expected);
  EXPECT_TRUE(utf8Path(desktop).is_absolute());
}

}  // namespace
}  // namespace ganvor::os
