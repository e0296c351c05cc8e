#include "os/file_system.h"

#include <gtest/gtest.h>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <fstream>

#include "os/codepage.h"
#include "support/folder_tree.h"

namespace ganvor::os {
namespace {

namespace fs = std::filesystem;
using testing::contentOf;
using testing::treeOf;

class FileSystemTest : public ::testing::Test {
 protected:
  FileSystemTest() { fs::create_directories(root); }
  ~FileSystemTest() override { fs::remove_all(root); }

  // The code page 936 path of a name under the test's folder.
  std::string local(const std::string& utf8Name) const { return utf8ToLocal(utf8Of(root / utf8Path(utf8Name))); }

  const fs::path root = fs::temp_directory_path() / ("ganvor-fs-" + std::to_string(getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

const std::uint8_t kBytes[] = {'p', 'i', 'c'};

TEST_F(FileSystemTest, WritesReplaceWholeAndLeaveNothingElse) {
  std::ofstream(root / u8"图.jpg") << "an older, longer picture";
  EXPECT_FALSE(writeFile(local("图.jpg"), kBytes));
  EXPECT_EQ(contentOf(root / u8"图.jpg"), "pic");
  EXPECT_FALSE(writeFile(local("空.txt"), {}));
  EXPECT_EQ(contentOf(root / u8"空.txt"), "");
  EXPECT_EQ(treeOf(root), (std::vector<std::string>{"图.jpg", "空.txt"}));  // no temporary file stays behind
}

TEST_F(FileSystemTest, FailuresComeWithTheirReason) {
  std::ofstream(root / "file") << "x";
  EXPECT_EQ(writeFile(local("file/picture.jpg"), kBytes), std::errc::not_a_directory);
  EXPECT_EQ(writeFile(local("missing/picture.jpg"), kBytes), std::errc::no_such_file_or_directory);
  EXPECT_EQ(createFolder(local("file")), std::errc::file_exists);
  EXPECT_EQ(createFolder(local("file/sub")), std::errc::not_a_directory);
  EXPECT_EQ(createRealFolder(local("file")), std::errc::file_exists);
  EXPECT_EQ(deleteFolderTree(local("file/sub")), std::errc::not_a_directory);
  EXPECT_FALSE(writeFile(local("file"), kBytes).message().empty());
  EXPECT_EQ(contentOf(root / "file"), "pic");  // a file standing there is replaced, not refused
}

// A new file is never written over anything, a link least of all.
TEST_F(FileSystemTest, ANewFileIsNewOrNothingChanges) {
  std::ofstream(root / u8"旧") << "old";
  EXPECT_EQ(createNewFile(local("旧"), kBytes), std::errc::file_exists);
  EXPECT_EQ(contentOf(root / u8"旧"), "old");
  EXPECT_EQ(createNewFile(local("nowhere/new"), kBytes), std::errc::no_such_file_or_directory);
  EXPECT_EQ(createNewFile(local("旧/new"), kBytes), std::errc::not_a_directory);

  EXPECT_FALSE(createNewFile(local(".新"), kBytes, Visibility::hidden));
  EXPECT_EQ(readFile(root / u8".新"), "pic");
  EXPECT_EQ(readFile(root / "missing"), std::nullopt);
  EXPECT_EQ(pathKind(local(".新")), PathKind::file);
  EXPECT_EQ(pathKind(local("missing")), PathKind::nothing);
  fs::create_directory(root / "folder");
  EXPECT_EQ(pathKind(local("folder")), PathKind::folder);
#ifndef _WIN32
  fs::create_symlink(root / "folder", root / "link");
  EXPECT_EQ(createNewFile(local("link"), kBytes), std::errc::file_exists);
  EXPECT_EQ(pathKind(local("link")), PathKind::link);
  fs::create_symlink(root / "missing", root / "dangling");
  EXPECT_EQ(createNewFile(local("dangling"), kBytes), std::errc::file_exists);
  EXPECT_FALSE(fs::exists(root / "missing"));
#endif
}

// A picture open in a viewer, which shares it with no writer: the write fails
// with the system's own words for it (access denied, as Windows and wine
// answer the replacement of a file in use), not with the C library's
// "Input/output error".
TEST_F(FileSystemTest, AFileInUseFailsWithTheSystemsOwnWords) {
#ifndef _WIN32
  GTEST_SKIP() << "POSIX systems let a file open elsewhere be replaced";
#else
  std::ofstream(root / u8"图.jpg") << "open in a viewer";
  HANDLE viewer = ::CreateFileW((root / u8"图.jpg").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(viewer, INVALID_HANDLE_VALUE);
  std::error_code error = writeFile(local("图.jpg"), kBytes);
  ::CloseHandle(viewer);
  ASSERT_TRUE(error);
  EXPECT_EQ(error.category(), std::system_category());
  EXPECT_EQ(error.value(), ERROR_ACCESS_DENIED);
  std::string message = errorMessage(error);
  EXPECT_NE(message, "Input/output error");
  EXPECT_NE(message.find("ccess"), std::string::npos) << message;
  EXPECT_FALSE(message.ends_with("\n") || message.ends_with(".")) << message;
  EXPECT_EQ(contentOf(root / u8"图.jpg"), "open in a viewer");
  EXPECT_EQ(treeOf(root), std::vector<std::string>{"图.jpg"});  // no temporary file stays behind
#endif
}

TEST_F(FileSystemTest, FoldersThatStandAfterwardsAreNoError) {
  EXPECT_FALSE(createFolder(local("新")));
  EXPECT_FALSE(createFolder(local("新")));  // already there
  EXPECT_TRUE(fs::is_directory(root / u8"新"));

  EXPECT_FALSE(deleteFolderTree(local("nothing here")));
  EXPECT_FALSE(deleteFolderTree(local("新")));
  EXPECT_FALSE(pathExists(local("新")));
}

// A folder link made by the system itself, as a seller's tools make them;
// false when the system makes none here. Wine 8 answers that it made one,
// but what stands there is no reparse point, and leads nowhere.
bool makeFolderLink(const fs::path& target, const fs::path& link) {
#ifdef _WIN32
  // std::filesystem makes no links on Windows.
  ::CreateSymbolicLinkW(link.c_str(), target.c_str(),
                        SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
  DWORD attributes = ::GetFileAttributesW(link.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
#else
  std::error_code error;
  fs::create_directory_symlink(target, link, error);
  return !error;
#endif
}

// A folder link, a junction or symbolic link on Windows, is never walked
// through: deleting a tree removes the link and keeps what it points to, and
// a link where a folder must stand gives way to a real one.
TEST_F(FileSystemTest, ALinkIsNeverWalkedThrough) {
  fs::create_directories(root / "target" / "kept");
  std::ofstream(root / "target" / "kept" / "file.jpg") << "keep";
  fs::create_directories(root / "tree");
  if (!makeFolderLink(root / "target", root / "tree" / "link")) {
    GTEST_SKIP() << "the system here makes no folder link (wine 8 reports none as a reparse point)";
  }
  EXPECT_EQ(pathKind(local("tree/link")), PathKind::link);
  EXPECT_FALSE(deleteFolderTree(local("tree")));
  EXPECT_FALSE(fs::exists(root / "tree"));
  EXPECT_EQ(contentOf(root / "target" / "kept" / "file.jpg"), "keep");

  ASSERT_TRUE(makeFolderLink(root / "target", root / "item"));
  EXPECT_FALSE(createRealFolder(local("item")));
  EXPECT_EQ(pathKind(local("item")), PathKind::folder);
  EXPECT_TRUE(fs::is_empty(root / "item"));
  EXPECT_EQ(contentOf(root / "target" / "kept" / "file.jpg"), "keep");
}

TEST_F(FileSystemTest, ALinkGivesWayToARealFolder) {
#ifdef _WIN32
  GTEST_SKIP() << "std::filesystem makes no links on Windows";
#else
  fs::create_directory(root / "target");
  fs::create_directory_symlink(root / "target", root / "link");
  EXPECT_FALSE(createRealFolder(local("link")));
  EXPECT_FALSE(fs::is_symlink(root / "link"));
  EXPECT_TRUE(fs::is_directory(root / "link"));
  EXPECT_TRUE(fs::is_directory(root / "target"));
#endif
}

}  // namespace
}  // namespace ganvor::os
