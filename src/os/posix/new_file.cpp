/*
 * Creates a file that must not exist yet, using O_EXCL, writes the bytes into it, and removes it
 * on any failure after creation.
 */
#include "os/new_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace ganvor::os::detail {
namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

std::error_code writeAll(int descriptor, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return lastError();
    // A write that takes no bytes would loop forever, so it counts as a full device.
    if (written == 0) return std::make_error_code(std::errc::no_space_on_device);
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return {};
}

}  // namespace

std::error_code writeNewFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (descriptor < 0) return lastError();
  std::error_code error = writeAll(descriptor, bytes);
  // A failed close is reported only when the writes succeeded, so the first error wins.
  if (::close(descriptor) != 0 && !error) error = lastError();
  if (error) ::unlink(path.c_str());
  return error;
}

}  // namespace ganvor::os::detail
