#include <sqlite3.h>

#include <map>
#include <sstream>
#include <vector>

#include "cookies/cookie_stores.h"
#include "os/file_system.h"

namespace ganvor::cookie_stores {
namespace {

namespace fs = std::filesystem;

using Section = std::map<std::string, std::string>;

// The sections of profiles.ini in order, each with its name under "".
std::vector<Section> sectionsOf(const std::string& text) {
  std::vector<Section> sections;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.ends_with('\r')) line.pop_back();
    if (line.starts_with('[') && line.ends_with(']')) {
      sections.push_back({{"", line.substr(1, line.size() - 2)}});
    } else if (std::size_t equals = line.find('='); equals != std::string::npos && !sections.empty()) {
      sections.back()[line.substr(0, equals)] = line.substr(equals + 1);
    }
  }
  return sections;
}

std::string valueOf(const Section& section, const std::string& key) {
  auto found = section.find(key);
  return found == section.end() ? "" : found->second;
}

fs::path folderOf(const fs::path& profilesFolder, const Section& profile) {
  fs::path path = os::utf8Path(valueOf(profile, "Path"));
  return valueOf(profile, "IsRelative") == "0" ? path : profilesFolder / path;
}

// The profile named, by its name or its folder's; else the one the newest
// install starts with, else the one marked default, else the first.
std::optional<fs::path> profileFolder(const fs::path& profilesFolder, std::string_view wanted) {
  std::optional<std::string> text = os::readFile(profilesFolder / "profiles.ini");
  if (!text) return std::nullopt;
  std::vector<Section> sections = sectionsOf(*text);
  std::vector<const Section*> profiles;
  std::string installDefault;
  for (const Section& section : sections) {
    if (valueOf(section, "").starts_with("Profile")) profiles.push_back(&section);
    if (valueOf(section, "").starts_with("Install") && installDefault.empty()) {
      installDefault = valueOf(section, "Default");
    }
  }
  for (const Section* profile : profiles) {
    bool chosen = wanted.empty() ? valueOf(*profile, "Path") == installDefault
                                 : valueOf(*profile, "Name") == wanted || valueOf(*profile, "Path") == wanted;
    if (chosen) return folderOf(profilesFolder, *profile);
  }
  if (!wanted.empty()) return std::nullopt;
  for (const Section* profile : profiles) {
    if (valueOf(*profile, "Default") == "1") return folderOf(profilesFolder, *profile);
  }
  if (profiles.empty()) return std::nullopt;
  return folderOf(profilesFolder, *profiles.front());
}

// Firefox kept the expiry in seconds, and newer versions keep it in
// milliseconds; no expiry in seconds comes near those numbers.
std::int64_t expiryInSeconds(std::int64_t expiry) {
  constexpr std::int64_t kLatestSeconds = 100'000'000'000;  // the year 5138
  return expiry > kLatestSeconds ? expiry / 1000 : expiry;
}

// Cookies of containers and of other sites' partitions carry origin
// attributes; the seller's own login has none.
std::string readCookies(sqlite3* database, std::vector<Cookie>& cookies) {
  const char* query =
      "SELECT host, path, isSecure, isHttpOnly, expiry, name, value FROM moz_cookies WHERE originAttributes = ''";
  return readRows(database, query, "Firefox", [&cookies](sqlite3_stmt* row) {
    Cookie cookie = storedCookie(row);
    cookie.expires = expiryInSeconds(cookie.expires);
    cookies.push_back(std::move(cookie));
    return std::string();
  });
}

}  // namespace

CookieReading readFirefox(const fs::path& profilesFolder, std::string_view profile) {
  std::error_code ignored;
  fs::path named = profilesFolder / os::utf8Path(profile);  // a profile named by its folder, wherever it is
  std::optional<fs::path> folder = !profile.empty() && fs::is_regular_file(named / "cookies.sqlite", ignored)
                                       ? named
                                       : profileFolder(profilesFolder, profile);
  if (!folder) {
    return {{},
            profile.empty() ? "no Firefox profile in " + os::utf8Of(profilesFolder)
                            : "no Firefox profile " + std::string(profile) + " in " + os::utf8Of(profilesFolder)};
  }
  CookieReading reading;
  reading.error = readStoreCopy(*folder / "cookies.sqlite",
                                [&reading](sqlite3* database) { return readCookies(database, reading.cookies); });
  if (!reading.error.empty()) reading.cookies.clear();
  return reading;
}

}  // namespace ganvor::cookie_stores
