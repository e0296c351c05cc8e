/*
 * Finds the user's home, configuration, desktop and browser-profile folders from environment
 * variables, the password database and the XDG user-dirs file. desktopFolder tries the user-dirs
 * entry, then Desktop in the home folder, and takes each only if it is a folder; otherwise it uses
 * the home folder itself. keptFolders and browserProfilesFolder build on homeFolder and
 * configFolder.
 */
#include "os/known_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "os/posix/home.h"

namespace ganvor::os {
namespace {

namespace fs = std::filesystem;

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// XDG_DESKTOP_DIR="$HOME/Desktop" in the user-dirs file, with $HOME expanded.
std::string xdgDesktop(const std::string& home) {
  std::ifstream dirs(configFolder() + "/user-dirs.dirs");
  const std::string key = "XDG_DESKTOP_DIR=\"";
  for (std::string line; std::getline(dirs, line);) {
    if (!line.starts_with(key) || !line.ends_with("\"")) continue;
    // Strips the key and the closing quote, then expands a leading $HOME; a result that is still
    // relative is skipped.
    std::string folder = line.substr(key.size(), line.size() - key.size() - 1);
    if (folder.starts_with("$HOME")) folder.replace(0, 5, home);
    if (folder.starts_with("/")) return folder;
  }
  return "";
}

bool isFolder(const std::string& path) {
  std::error_code error;
  // An empty path, which is what xdgDesktop returns when it finds nothing, is never a folder, and
  // an error counts as no folder.
  return !path.empty() && fs::is_directory(path, error);
}

}  // namespace

std::string homeFolder() {
  std::string home = environment("HOME");
  if (!home.empty()) return home;
  // The buffer holds the entry's strings. A lookup that fails or finds no entry gives an empty
  // home.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return "";
  return found->pw_dir != nullptr ? found->pw_dir : "";
}

std::string configFolder() {
  std::string config = environment("XDG_CONFIG_HOME");
  if (!config.empty()) return config;
  std::string home = homeFolder();
  return home.empty() ? "" : home + "/.config";
}

std::string desktopFolder() {
  std::string home = homeFolder();
  if (home.empty()) {
    std::error_code error;
    // Without a home, the current folder stands in; the result is empty if that cannot be read
    // either.
    return fs::current_path(error).string();
  }
  for (const std::string& desktop : {xdgDesktop(home), home + "/Desktop"}) {
    if (isFolder(desktop)) return desktop;
  }
  return home;
}

std::vector<std::string> keptFolders() {
  std::vector<std::string> folders;
  for (const std::string& folder : {homeFolder(), desktopFolder()}) {
    if (!folder.empty()) folders.push_back(folder);
  }
  return folders;
}

std::string browserProfilesFolder(std::string_view browser) {
  std::string home = homeFolder();
  if (home.empty()) return "";
  if (browser == "firefox") return home + "/.mozilla/firefox";
  std::string config = configFolder();
  if (browser == "chrome") return config + "/google-chrome";
  if (browser == "chromium") return config + "/chromium";
  if (browser == "edge") return config + "/microsoft-edge";
  return "";
}

}  // namespace ganvor::os
