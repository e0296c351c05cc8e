#include "os/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "os/codepage.h"

namespace ganvor::os {
namespace {

namespace fs = std::filesystem;

// A new file opened for writing; O_EXCL so that nothing already standing
// under the name, a link least of all, is ever opened. -1 on failure, with
// errno telling why.
#ifdef _WIN32
int openNewFile(const fs::path& path) {
  return ::_wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}
void removeFile(const fs::path& path) { ::_wunlink(path.c_str()); }
void hideFile(const fs::path& path) {
  DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) ::SetFileAttributesW(path.c_str(), attributes | FILE_ATTRIBUTE_HIDDEN);
}
// Junctions and symbolic links alike are reparse points, and mingw-w64's
// std::filesystem takes neither for a link: it would walk through both.
bool isLink(const fs::path& path) {
  DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}
std::error_code lastSystemError() { return {static_cast<int>(::GetLastError()), std::system_category()}; }
// The link itself goes; what it points to is never touched.
std::error_code removeLink(const fs::path& path) {
  DWORD attributes = ::GetFileAttributesW(path.c_str());
  bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (folder ? ::RemoveDirectoryW(path.c_str()) : ::DeleteFileW(path.c_str())) return {};
  return lastSystemError();
}
// With the system's own error: mingw-w64's std::filesystem turns a sharing
// violation into "Input/output error".
std::error_code renameOver(const fs::path& from, const fs::path& to) {
  if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return {};
  return lastSystemError();
}
std::string systemMessage(int code) {
  wchar_t* text = nullptr;
  DWORD length =
      ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::u16string units(reinterpret_cast<const char16_t*>(text), length);
  ::LocalFree(text);
  while (!units.empty() && (units.back() == u'\r' || units.back() == u'\n' || units.back() == u'.')) units.pop_back();
  return units.empty() ? "system error " + std::to_string(code) : fromUtf16(units, CodePage::utf8);
}
#else
int openNewFile(const fs::path& path) { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); }
void removeFile(const fs::path& path) { ::unlink(path.c_str()); }
void hideFile(const fs::path&) {}  // the dot in front of its name hides it
bool isLink(const fs::path& path) {
  std::error_code ignored;
  return fs::is_symlink(fs::symlink_status(path, ignored));
}
std::error_code removeLink(const fs::path& path) {
  std::error_code error;
  fs::remove(path, error);
  return error;
}
std::error_code renameOver(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::rename(from, to, error);
  return error;
}
#endif

// Deletes the folder with everything in it, removing each link it meets
// rather than entering it.
std::error_code removeTree(const fs::path& path) {
  if (isLink(path)) return removeLink(path);
  std::error_code error;
  fs::file_status status = fs::symlink_status(path, error);
  if (error && error != std::errc::no_such_file_or_directory) return error;
  if (!fs::exists(status)) return {};
  if (fs::is_directory(status)) {
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(path, error); !error && it != fs::directory_iterator(); it.increment(error)) {
      entries.push_back(it->path());
    }
    if (error) return error;
    for (const fs::path& entry : entries) {
      if (std::error_code entryError = removeTree(entry)) return entryError;
    }
  }
  fs::remove(path, error);
  return error;
}

std::error_code lastError() { return {errno, std::generic_category()}; }

std::error_code writeAll(int descriptor, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    auto chunk = static_cast<unsigned>(std::min<std::size_t>(bytes.size(), INT_MAX));
    auto written = ::write(descriptor, bytes.data(), chunk);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return lastError();
    if (written == 0) return std::make_error_code(std::errc::no_space_on_device);
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return {};
}

// Creates the file and writes the bytes into it. "File exists" when
// anything stands under the name; any other error leaves no file behind.
std::error_code writeNewFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
  int descriptor = openNewFile(path);
  if (descriptor < 0) return lastError();
  std::error_code error = writeAll(descriptor, bytes);
  if (::close(descriptor) != 0 && !error) error = lastError();
  if (error) removeFile(path);
  return error;
}

// A path that runs through a file: POSIX says "not a directory", Windows
// "not found", or nothing at all when asked to delete it. Both give POSIX's
// reason here, the one that tells the user what stands in the way.
std::error_code throughFileReason(const fs::path& path, std::error_code error) {
  if (error && error != std::errc::no_such_file_or_directory) return error;
  for (fs::path above = path.parent_path(); above.has_relative_path(); above = above.parent_path()) {
    std::error_code ignored;
    fs::file_status status = fs::status(above, ignored);
    if (!fs::exists(status)) continue;
    return fs::is_directory(status) ? error : std::make_error_code(std::errc::not_a_directory);
  }
  return error;
}

// The error of a step that had to leave a folder behind: the step's own, or
// "not a directory" when it reported none but something else stands there.
std::error_code folderError(const fs::path& folder, std::error_code error) {
  return error ? throughFileReason(folder, error) : std::make_error_code(std::errc::not_a_directory);
}

// The characters that cannot stand in one name. The backslash is the
// separator of the system's own paths everywhere; Windows also refuses
// these, drops spaces and dots at a name's end, and takes a name that
// starts with a device's name, such as "aux.jpg", for the device.
#ifdef _WIN32
constexpr std::string_view kNotInNames = "/\\:*?\"<>|";
constexpr bool kControlsInNames = false;
constexpr std::string_view kDroppedAtTheEnd = " .";
constexpr std::string_view kDevices[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4",
                                         "COM5", "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3",
                                         "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
#else
constexpr std::string_view kNotInNames = "/\\";
constexpr bool kControlsInNames = true;
constexpr std::string_view kDroppedAtTheEnd;
constexpr std::array<std::string_view, 0> kDevices{};
#endif

bool mayStandInName(char c) {
  bool control = static_cast<unsigned char>(c) < 0x20;
  return kNotInNames.find(c) == std::string_view::npos && (kControlsInNames || !control);
}

// Whether the name up to its first dot, without the spaces before that, is a device's.
bool namesADevice(std::string_view name) {
  std::string_view stem = name.substr(0, name.find('.'));
  stem = stem.substr(0, stem.find_last_not_of(' ') + 1);
  return std::ranges::any_of(kDevices, [stem](std::string_view device) {
    return std::ranges::equal(stem, device,
                              [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; });
  });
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

std::string errorMessage(std::error_code error) {
#ifdef _WIN32
  if (error.category() == std::system_category()) return systemMessage(error.value());
#endif
  return error.message();
}

bool isOneName(std::string_view utf8Name) {
  bool dots = utf8Name == "." || utf8Name == "..";
  bool dropped = !utf8Name.empty() && kDroppedAtTheEnd.find(utf8Name.back()) != std::string_view::npos;
  return !dots && !dropped && !namesADevice(utf8Name) && std::ranges::all_of(utf8Name, mayStandInName);
}

std::string oneName(std::string_view utf8Name) {
  std::string name(utf8Name);
  std::ranges::replace_if(
      name, [](char c) { return !mayStandInName(c); }, ' ');
  name.resize(name.find_last_not_of(kDroppedAtTheEnd) + 1);  // npos + 1 is 0
  if (name.empty() || name == "." || name == "..") name = std::string(std::max<std::size_t>(utf8Name.size(), 1), '_');
  return namesADevice(name) ? "_" + name : name;
}

fs::path normalPath(const fs::path& path) {
  std::error_code error;
  fs::path absolute = fs::absolute(path, error);
  fs::path normal = (error ? path : absolute).lexically_normal();
  if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
  return normal;
}

bool isWithin(const fs::path& path, const fs::path& folder) {
  fs::path inner = normalPath(path);
  fs::path outer = normalPath(folder);
  auto sameName = [](const fs::path& a, const fs::path& b) {
#ifdef _WIN32
    return ::CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
#else
    return a == b;
#endif
  };
  auto part = inner.begin();
  for (const fs::path& name : outer) {
    if (part == inner.end() || !sameName(*part, name)) return false;
    ++part;
  }
  return true;
}

bool pathExists(std::string_view localPath) { return pathKind(localPath) != PathKind::nothing; }

PathKind pathKind(std::string_view localPath) { return pathKindOf(nativePath(localPath)); }

PathKind pathKindOf(const fs::path& path) {
  if (isLink(path)) return PathKind::link;
  std::error_code ignored;
  fs::file_status status = fs::symlink_status(path, ignored);
  if (fs::is_directory(status)) return PathKind::folder;
  return fs::exists(status) ? PathKind::file : PathKind::nothing;
}

std::optional<std::string> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return std::move(bytes).str();
}

std::error_code createFolder(std::string_view localPath) {
  std::error_code error;
  fs::path folder = nativePath(localPath);
  fs::create_directory(folder, error);
  std::error_code ignored;
  return fs::is_directory(folder, ignored) ? std::error_code() : folderError(folder, error);
}

std::error_code createRealFolder(std::string_view localPath) {
  std::error_code error;
  fs::path folder = nativePath(localPath);
  std::error_code ignored;
  if (isLink(folder)) error = removeLink(folder);
  if (!error) fs::create_directory(folder, error);
  return fs::is_directory(fs::symlink_status(folder, ignored)) ? std::error_code() : folderError(folder, error);
}

std::error_code deleteFolderTree(std::string_view localPath) { return deleteFolderTreeAt(nativePath(localPath)); }

std::error_code deleteFolderTreeAt(const fs::path& folder) { return throughFileReason(folder, removeTree(folder)); }

std::error_code writeFile(std::string_view localPath, std::span<const std::uint8_t> bytes) {
  fs::path final = nativePath(localPath);
  fs::path temporary;
  std::error_code error;
  std::random_device entropy;
  for (int attempt = 0; attempt < 16; ++attempt) {
    temporary = final.parent_path() / (".ganvor-" + std::to_string(entropy()) + ".part");
    error = writeNewFile(temporary, bytes);
    if (error != std::errc::file_exists) break;
  }
  if (error) return throughFileReason(final, error);
  error = renameOver(temporary, final);
  std::error_code ignored;
  if (error) fs::remove(temporary, ignored);
  return error;
}

std::error_code createNewFile(std::string_view localPath, std::span<const std::uint8_t> bytes, Visibility visibility) {
  fs::path file = nativePath(localPath);
  std::error_code error = writeNewFile(file, bytes);
  if (error) return throughFileReason(file, error);
  if (visibility == Visibility::hidden) hideFile(file);
  return {};
}

}  // namespace ganvor::os
