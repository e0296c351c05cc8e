// The file system, reached with the system's own paths: code page 936 texts
// with the backslash as separator. Every path goes through `nativePath`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace ganvor::os {

// The path the file system sees: converted to UTF-8 first, then every
// backslash turned into a slash. In that order, because the second byte of
// a double-byte character can be a backslash.
std::filesystem::path nativePath(std::string_view localPath);

// True when a file, a folder or a link of any kind stands at the path.
bool pathExists(std::string_view localPath);

// Creates the last level of the path only; false when it does not exist afterwards.
bool createFolder(std::string_view localPath);

// Deletes the folder with everything in it; a missing folder is no error.
void deleteFolderTree(std::string_view localPath);

// Creates or truncates the file and writes the bytes; false when the file
// could not be created or written whole.
bool writeFile(std::string_view localPath, std::span<const std::uint8_t> bytes);

}  // namespace ganvor::os
