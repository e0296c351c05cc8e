#include "os/file_system.h"

#include <algorithm>
#include <random>
#include <string>
#include <system_error>

#include "os/codepage.h"
#include "os/new_file.h"

namespace ganvor::os {
namespace {

namespace fs = std::filesystem;

// The error of a step that had to leave a folder behind: the step's own, or
// "not a directory" when it reported none but something else stands there.
std::error_code folderError(std::error_code error) {
  return error ? error : std::make_error_code(std::errc::not_a_directory);
}

}  // namespace

fs::path utf8Path(std::string_view utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string utf8Of(const fs::path& path) {
  std::u8string utf8 = path.u8string();
  return {utf8.begin(), utf8.end()};
}

fs::path nativePath(std::string_view localPath) {
  std::string utf8 = localToUtf8(localPath);
  std::ranges::replace(utf8, '\\', '/');
  return utf8Path(utf8);
}

bool pathExists(std::string_view localPath) {
  std::error_code error;
  return fs::exists(fs::symlink_status(nativePath(localPath), error));
}

std::error_code createFolder(std::string_view localPath) {
  std::error_code error;
  fs::path folder = nativePath(localPath);
  fs::create_directory(folder, error);
  std::error_code ignored;
  return fs::is_directory(folder, ignored) ? std::error_code() : folderError(error);
}

std::error_code createRealFolder(std::string_view localPath) {
  std::error_code error;
  fs::path folder = nativePath(localPath);
  std::error_code ignored;  // a path where nothing stands is no error here
  if (fs::is_symlink(fs::symlink_status(folder, ignored))) fs::remove(folder, error);
  if (!error) fs::create_directory(folder, error);
  return fs::is_directory(fs::symlink_status(folder, ignored)) ? std::error_code() : folderError(error);
}

std::error_code deleteFolderTree(std::string_view localPath) {
  std::error_code error;
  fs::remove_all(nativePath(localPath), error);
  return error;
}

std::error_code writeFile(std::string_view localPath, std::span<const std::uint8_t> bytes) {
  fs::path final = nativePath(localPath);
  fs::path temporary;
  std::error_code error;
  std::random_device entropy;
  for (int attempt = 0; attempt < 16; ++attempt) {
    temporary = final.parent_path() / (".ganvor-" + std::to_string(entropy()) + ".part");
    error = detail::writeNewFile(temporary, bytes);
    if (error != std::errc::file_exists) break;
  }
  if (error) return error;
  fs::rename(temporary, final, error);
  std::error_code ignored;
  if (error) fs::remove(temporary, ignored);
  return error;
}

}  // namespace ganvor::os
