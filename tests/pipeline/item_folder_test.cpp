// What the uninstaller may delete of the seller's download directory, and
// how: only ganvor's item folders, never through a link.
#include "pipeline/item_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "os/file_system.h"
#include "support/folder_tree.h"

namespace ganvor {
namespace {

namespace fs = std::filesystem;
using testing::contentOf;

class ItemFolderTest : public ::testing::Test {
 protected:
  ItemFolderTest() { fs::create_directories(root); }
  ~ItemFolderTest() override { fs::remove_all(root); }

  void write(const fs::path& file, const std::string& content) const {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
  }

  const fs::path root = fs::temp_directory_path() / ("ganvor-items-" + std::to_string(getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

// A directory the seller shares with their own files: the item folders go,
// a link inside one is removed without being entered, and the foreign file,
// the folder without a mark and a link beside the items stay; the directory
// goes once nothing else stands in it.
TEST_F(ItemFolderTest, OnlyTheItemFoldersAreRemoved) {
  const fs::path downloads = root / u8"淘宝资料";
  write(downloads / u8"连衣裙" / kItemMarkName, "Tmall 1");
  write(downloads / u8"连衣裙" / u8"主图" / "1.jpg", "picture");
  write(downloads / u8"茶杯" / kItemMarkName, "Taobao 2");
  write(downloads / u8"报价.xlsx", "the seller's own");
  write(downloads / u8"素材" / "notes.txt", "no mark");
  write(root / u8"素材库" / "kept.jpg", "elsewhere");
  std::vector<std::string> left = {"报价.xlsx", "素材"};
#ifndef _WIN32  // std::filesystem makes no links on Windows
  fs::create_directory_symlink(root / u8"素材库", downloads / u8"茶杯" / "link");
  fs::create_directory_symlink(root / u8"素材库", downloads / u8"素材库");
  left.emplace_back("素材库");
#endif
  EXPECT_FALSE(removeItemFolders(downloads));
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(downloads)) {
    names.push_back(os::utf8Of(entry.path().filename()));
  }
  std::ranges::sort(names);
  EXPECT_EQ(names, left);
  EXPECT_EQ(contentOf(downloads / u8"素材" / "notes.txt"), "no mark");
  EXPECT_EQ(contentOf(root / u8"素材库" / "kept.jpg"), "elsewhere");

  for (const fs::directory_entry& entry : fs::directory_iterator(downloads)) os::deleteFolderTreeAt(entry.path());
  write(downloads / u8"茶杯" / kItemMarkName, "Taobao 2");
  EXPECT_FALSE(removeItemFolders(downloads));
  EXPECT_FALSE(fs::exists(downloads));
  EXPECT_EQ(contentOf(root / u8"素材库" / "kept.jpg"), "elsewhere");
}

// Offered only for a folder that stands and holds none of the user's own
// folders, however the path is written.
TEST_F(ItemFolderTest, TheDownloadsAreOfferedOnlyWhereNothingElseIsKept) {
  const fs::path home = root / "home";
  fs::create_directories(home / "Desktop" / u8"电商宝贝图");
  write(home / "Desktop" / "file.txt", "");
  const std::vector<std::string> kept = {os::utf8Of(home), os::utf8Of(home / "Desktop")};
  struct Case {
    fs::path directory;
    bool offered;
  };
  std::vector<Case> cases = {
      {home / "Desktop" / u8"电商宝贝图", true},
      {home / "Desktop" / u8"电商宝贝图" / "", true},
      {home / "Desktop" / "." / u8"电商宝贝图", true},
      {home, false},
      {home / "", false},  // with a separator at its end
      {home / "Desktop" / "..", false},
      {root, false},              // holds the profile
      {root.root_path(), false},  // a drive's root
      {home / "Desktop" / "missing", false},
      {home / "Desktop" / "file.txt", false},
  };
#ifdef _WIN32
  std::wstring upper = (home / "DESKTOP").wstring();
  cases.push_back({upper, false});  // names alike whatever their case
#else
  fs::create_directory_symlink(home / "Desktop" / u8"电商宝贝图", root / "link");
  cases.push_back({root / "link", false});
#endif
  for (const Case& c : cases) EXPECT_EQ(mayRemoveDownloads(c.directory, kept), c.offered) << c.directory;
}

}  // namespace
}  // namespace ganvor
