// The system's half of writing a file: a file made under a name where
// nothing stands yet.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <system_error>

namespace ganvor::os::detail {

// Creates the file and writes the bytes into it. "File exists" when
// anything stands under the name, which is never opened, a link least of
// all. Any other error leaves no file behind.
std::error_code writeNewFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace ganvor::os::detail
