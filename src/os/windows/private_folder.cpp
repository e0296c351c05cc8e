#include "os/private_folder.h"

#include <windows.h>

#include <random>
#include <string>

#include "os/windows/user_only.h"

namespace ganvor::os {

// The folder for temporary files may be anywhere TEMP says, with whatever
// rights it hands down: the folder takes the user-only rights of its own,
// inherited by the copies made in it.
std::optional<PrivateFolder> PrivateFolder::create(std::error_code& error) {
  windows_detail::UserOnlySecurity security(windows_detail::UserOnlySecurity::Inheritance::toContents);
  if (security.attributes() == nullptr) {
    error = std::error_code(static_cast<int>(::GetLastError()), std::system_category());
    return std::nullopt;
  }
  wchar_t temporary[MAX_PATH + 1] = {};
  if (::GetTempPathW(MAX_PATH + 1, temporary) == 0) {
    error = std::error_code(static_cast<int>(::GetLastError()), std::system_category());
    return std::nullopt;
  }
  std::random_device random;
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::filesystem::path folder = std::filesystem::path(temporary) / ("ganvor-" + std::to_string(random()));
    if (::CreateDirectoryW(folder.c_str(), security.attributes())) {
      error.clear();
      return PrivateFolder(folder);
    }
    if (::GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  error = std::error_code(static_cast<int>(::GetLastError()), std::system_category());
  return std::nullopt;
}

}  // namespace ganvor::os
