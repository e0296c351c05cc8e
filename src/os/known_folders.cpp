/*
 * Finds the user's desktop folder from $HOME and the XDG user-dirs file, falling back to Desktop
 * in the home folder.
 */
#include "os/known_folders.h"

#include <cstdlib>
#include <fstream>

namespace ganvor::os {
namespace {

// An unset variable reads as empty, so callers only test for emptiness.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// XDG_DESKTOP_DIR="$HOME/Desktop" in the user-dirs file, with $HOME expanded.
std::string xdgDesktop(const std::string& home) {
  std::string config = environment("XDG_CONFIG_HOME");
  if (config.empty()) config = home + "/.config";
  std::ifstream dirs(config + "/user-dirs.dirs");
  const std::string key = "XDG_DESKTOP_DIR=\"";
  for (std::string line; std::getline(dirs, line);) {
    if (!line.starts_with(key) || !line.ends_with("\"")) continue;
    // Drops the key and the closing quote, so XDG_DESKTOP_DIR="$HOME/Desktop" gives $HOME/Desktop,
    // then /home/u/Desktop with home /home/u.
    std::string folder = line.substr(key.size(), line.size() - key.size() - 1);
    if (folder.starts_with("$HOME")) folder.replace(0, 5, home);
    if (folder.starts_with("/")) return folder;
  }
  return "";
}

}  // namespace

std::string desktopFolder() {
  std::string home = environment("HOME");
  std::string xdg = xdgDesktop(home);
  return xdg.empty() ? home + "/Desktop" : xdg;
}

}  // namespace ganvor::os
