/*
 * Makes a new, uniquely named folder under $TMPDIR, or under /tmp when that variable is unset or
 * empty.
 */
#include "os/private_folder.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace ganvor::os {

// mkdtemp makes the folder for its owner alone.
std::optional<PrivateFolder> PrivateFolder::create(std::error_code& error) {
  const char* temporary = std::getenv("TMPDIR");
  std::string pattern = std::string(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") + "/ganvor-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    error = std::error_code(errno, std::generic_category());
    return std::nullopt;
  }
  error.clear();
  // mkdtemp has replaced the XXXXXX in pattern with the name it chose.
  return PrivateFolder(pattern);
}

}  // namespace ganvor::os
