#include "os/file_system.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "os/codepage.h"

namespace ganvor::os {

namespace fs = std::filesystem;

fs::path nativePath(std::string_view localPath) {
  std::string utf8 = localToUtf8(localPath);
  std::ranges::replace(utf8, '\\', '/');
  return fs::path(utf8);
}

bool pathExists(std::string_view localPath) {
  std::error_code error;
  return fs::exists(fs::symlink_status(nativePath(localPath), error));
}

bool createFolder(std::string_view localPath) {
  std::error_code error;
  fs::path folder = nativePath(localPath);
  fs::create_directory(folder, error);
  return fs::is_directory(folder, error);
}

void deleteFolderTree(std::string_view localPath) {
  std::error_code error;
  fs::remove_all(nativePath(localPath), error);
}

bool writeFile(std::string_view localPath, std::span<const std::uint8_t> bytes) {
  std::ofstream file(nativePath(localPath), std::ios::binary | std::ios::trunc);
  if (!file) return false;
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  file.close();
  return !file.fail();
}

}  // namespace ganvor::os
