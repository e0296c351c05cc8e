#include "os/new_file.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace ganvor::os::detail {
namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

std::error_code writeAll(int descriptor, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    auto chunk = static_cast<unsigned>(std::min<std::size_t>(bytes.size(), INT_MAX));
    int written = ::_write(descriptor, bytes.data(), chunk);
    if (written < 0) return lastError();
    if (written == 0) return std::make_error_code(std::errc::no_space_on_device);
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return {};
}

}  // namespace

std::error_code writeNewFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  int descriptor =
      ::_wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
  if (descriptor < 0) return lastError();
  std::error_code error = writeAll(descriptor, bytes);
  if (::_close(descriptor) != 0 && !error) error = lastError();
  if (error) ::_wunlink(path.c_str());
  return error;
}

}  // namespace ganvor::os::detail
