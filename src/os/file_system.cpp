#include "os/file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <string>
#include <system_error>

#include "os/codepage.h"

namespace ganvor::os {
namespace {

namespace fs = std::filesystem;

// A new file under a name of its own beside `final`; O_EXCL so that nothing
// already standing there, a link least of all, is ever opened. -1 on failure,
// with errno telling why.
int createTemporaryBeside(const fs::path& final, fs::path& temporary) {
  std::random_device entropy;
  for (int attempt = 0; attempt < 16; ++attempt) {
    temporary = final.parent_path() / (".ganvor-" + std::to_string(entropy()) + ".part");
    int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor >= 0 || errno != EEXIST) return descriptor;
  }
  return -1;
}

std::error_code lastError() { return {errno, std::system_category()}; }

std::error_code writeAll(int descriptor, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return lastError();
    if (written == 0) return std::make_error_code(std::errc::no_space_on_device);
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return {};
}

// The error of a step that had to leave a folder behind: the step's own, or
// "not a directory" when it reported none but something else stands there.
std::error_code folderError(std::error_code error) {
  return error ? error : std::make_error_code(std::errc::not_a_directory);
}

}  // namespace

fs::path nativePath(std::string_view localPath) {
  std::string utf8 = localToUtf8(localPath);
  std::ranges::replace(utf8, '\\', '/');
  return fs::path(utf8);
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
  int descriptor = createTemporaryBeside(final, temporary);
  if (descriptor < 0) return lastError();
  std::error_code error = writeAll(descriptor, bytes);
  if (::close(descriptor) != 0 && !error) error = lastError();
  if (!error && ::rename(temporary.c_str(), final.c_str()) != 0) error = lastError();
  if (error) ::unlink(temporary.c_str());
  return error;
}

}  // namespace ganvor::os
