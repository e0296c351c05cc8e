// The file system, reached with the system's own paths: code page 936 texts
// with the backslash as separator. Every path goes through `nativePath`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

namespace ganvor::os {

// The path the file system sees: converted to UTF-8 first, then every
// backslash turned into a slash. In that order, because the second byte of
// a double-byte character can be a backslash.
std::filesystem::path nativePath(std::string_view localPath);

// A path named in UTF-8, as the screen and the command line give names, and
// a path's name in UTF-8; on Windows the system's own names are UTF-16.
std::filesystem::path utf8Path(std::string_view utf8);
std::string utf8Of(const std::filesystem::path& path);

// Whether the file system takes the UTF-8 name as it stands for one name of
// its own: no separator in it, not "." or "..", and on Windows none of the
// characters it refuses, no space or dot at the end, which it drops, and no
// device's name such as "aux" before the first dot.
bool isOneName(std::string_view utf8Name);

// The name made one: each character that cannot stand in it a space, on
// Windows without the spaces and dots at its end and with an underscore
// before a device's name; "." or "..", or nothing left, underscores instead.
std::string oneName(std::string_view utf8Name);

// The path made absolute, its "." and ".." resolved as written and
// without a separator at its end, links not followed: the form two paths
// are compared in.
std::filesystem::path normalPath(const std::filesystem::path& path);

// Whether the path is the folder or lies under it, both in their normal
// form, names compared as the system compares them (on Windows, whatever
// their case).
bool isWithin(const std::filesystem::path& path, const std::filesystem::path& folder);

// True when a file, a folder or a link of any kind stands at the path.
bool pathExists(std::string_view localPath);

// What stands at the path, links never followed.
enum class PathKind { nothing, link, folder, file };
PathKind pathKind(std::string_view localPath);
// The same for a path the system names.
PathKind pathKindOf(const std::filesystem::path& path);

// The file's bytes, or nothing when it cannot be read.
std::optional<std::string> readFile(const std::filesystem::path& path);

// Each change below gives the reason when it fails, and no error when it did
// what it says.

// Creates the last level of the path only; an error when no folder stands
// there afterwards.
std::error_code createFolder(std::string_view localPath);

// Makes the path a real folder of its own: a link standing there is removed
// (what it points to stays untouched) and the folder created in its place;
// a folder already there is kept. An error when no real folder stands there
// afterwards, for example because a file does.
std::error_code createRealFolder(std::string_view localPath);

// Deletes the folder with everything in it; a missing folder is no error. A
// link is removed itself and never followed, at any depth.
std::error_code deleteFolderTree(std::string_view localPath);
// The same for a path the system names.
std::error_code deleteFolderTreeAt(const std::filesystem::path& folder);

// Writes the bytes to a new file beside the final one, then renames it over
// the final name, so that the file appears only when it is whole and a link
// standing under the name is replaced, never written through. An error, with
// nothing left behind, when the file could not be written whole.
std::error_code writeFile(std::string_view localPath, std::span<const std::uint8_t> bytes);

// What went wrong, as the system words it, in UTF-8: on Windows the
// system's own message, such as the sharing violation of a picture open in a
// viewer, rather than the C library's nearest errno.
std::string errorMessage(std::error_code error);

// Whether the file manager shows a file. A name that starts with a dot is
// hidden already on POSIX systems; Windows hides a file by its attribute.
enum class Visibility { shown, hidden };

// Writes the bytes to a file that must be new: "file exists", with nothing
// changed, when anything stands under the name. A file that could not be
// written whole is removed.
std::error_code createNewFile(std::string_view localPath, std::span<const std::uint8_t> bytes,
                              Visibility visibility = Visibility::shown);

}  // namespace ganvor::os
