#include "os/private_folder.h"

#include <windows.h>

#include <random>
#include <string>

namespace ganvor::os {

// The user's folder for temporary files lies in the profile, which only the
// user and the system may enter, and a new folder inherits that.
std::optional<PrivateFolder> PrivateFolder::create(std::error_code& error) {
  wchar_t temporary[MAX_PATH + 1] = {};
  if (::GetTempPathW(MAX_PATH + 1, temporary) == 0) {
    error = std::error_code(static_cast<int>(::GetLastError()), std::system_category());
    return std::nullopt;
  }
  std::random_device random;
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::filesystem::path folder = std::filesystem::path(temporary) / ("ganvor-" + std::to_string(random()));
    if (::CreateDirectoryW(folder.c_str(), nullptr)) {
      error.clear();
      return PrivateFolder(folder);
    }
    if (::GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  error = std::error_code(static_cast<int>(::GetLastError()), std::system_category());
  return std::nullopt;
}

}  // namespace ganvor::os
