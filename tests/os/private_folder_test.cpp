#include "os/private_folder.h"

#include <gtest/gtest.h>

#include <fstream>

#ifdef _WIN32
#include <windows.h>
// after windows.h, which it builds on
#include <sddl.h>

#include <cstdio>

#include "os/windows/user_only.h"
#else
#include <sys/stat.h>
#endif

namespace ganvor::os {
namespace {

namespace fs = std::filesystem;

// The folder lets this user alone in, whatever the folder for temporary
// files hands down, and the copies made in it with it. (Wine keeps no file's
// own security where the file system holds no extended attributes, so on
// Windows the descriptor the folder is made with is what is checked.)
TEST(PrivateFolder, IsTheUsersAlone) {
#ifdef _WIN32
  windows_detail::UserOnlySecurity security(windows_detail::UserOnlySecurity::Inheritance::toContents);
  ASSERT_NE(security.attributes(), nullptr);
  PSECURITY_DESCRIPTOR descriptor = security.attributes()->lpSecurityDescriptor;
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  ASSERT_TRUE(::GetSecurityDescriptorControl(descriptor, &control, &revision));
  EXPECT_TRUE(control & SE_DACL_PROTECTED) << "nothing inherited from the folder for temporary files";
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  PACL list = nullptr;
  ASSERT_TRUE(::GetSecurityDescriptorDacl(descriptor, &present, &list, &defaulted));
  ASSERT_TRUE(present && list != nullptr);
  ASSERT_EQ(list->AceCount, 1);
  void* entry = nullptr;
  ASSERT_TRUE(::GetAce(list, 0, &entry));
  auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
  EXPECT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
  EXPECT_EQ(allowed->Header.AceFlags, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE) << "the copies inherit it";
  wchar_t* trustee = nullptr;
  ASSERT_TRUE(::ConvertSidToStringSidW(&allowed->SidStart, &trustee));
  EXPECT_EQ(std::wstring(trustee), windows_detail::userSid());
  ::LocalFree(trustee);
#endif
  std::error_code error;
  std::optional<PrivateFolder> folder = PrivateFolder::create(error);
  ASSERT_TRUE(folder) << error.message();
#ifndef _WIN32
  struct stat status {};
  ASSERT_EQ(::stat(folder->path().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
#endif
  const fs::path path = folder->path();
  EXPECT_FALSE(folder->remove());
  EXPECT_FALSE(fs::exists(path));
}

#ifdef _WIN32
// A file that another program still holds stays: removing says why.
TEST(PrivateFolder, AFileStillHeldIsSaid) {
  std::error_code error;
  std::optional<PrivateFolder> folder = PrivateFolder::create(error);
  ASSERT_TRUE(folder) << error.message();
  std::ofstream(folder->path() / "copy") << "login";
  FILE* held = _wfopen((folder->path() / "copy").c_str(), L"rb");  // shares neither deletion nor renaming
  ASSERT_NE(held, nullptr);
  EXPECT_TRUE(folder->remove());
  EXPECT_TRUE(fs::exists(folder->path() / "copy"));
  std::fclose(held);
  EXPECT_FALSE(folder->remove());
}
#endif

}  // namespace
}  // namespace ganvor::os
