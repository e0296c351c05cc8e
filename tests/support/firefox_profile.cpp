/*
 * Writes a profiles.ini naming "test.default" as the default relative profile, then creates that
 * folder's cookies.sqlite with a moz_cookies table and fills it with one row per cookie. One
 * prepared insert serves every cookie: each pass binds its seven values, steps and resets it.
 */
#include "support/firefox_profile.h"

#include <sqlite3.h>

#include <fstream>
#include <stdexcept>
#include <string>

namespace ganvor::testing {

namespace fs = std::filesystem;

fs::path makeFirefoxProfile(const fs::path& profilesFolder, const std::vector<Cookie>& cookies) {
  fs::path profile = profilesFolder / "test.default";
  fs::create_directories(profile);
  // The temporary stream is flushed and closed at the end of this statement, before the store is
  // opened.
  std::ofstream(profilesFolder / "profiles.ini") << "[Profile0]\nName=default\nIsRelative=1\nPath=test.default\n"
                                                    "Default=1\n";
  sqlite3* store = nullptr;
  // SQLite can hand back a handle even when opening fails, so it is closed before throwing.
  if (sqlite3_open((profile / "cookies.sqlite").string().c_str(), &store) != SQLITE_OK) {
    sqlite3_close(store);
    throw std::runtime_error("cannot make a Firefox cookie store");
  }
  // The table has only the inserted columns plus id and originAttributes, which the insert leaves
  // to their defaults.
  sqlite3_exec(store,
               "CREATE TABLE moz_cookies (id INTEGER PRIMARY KEY, originAttributes TEXT NOT NULL DEFAULT '', "
               "name TEXT, value TEXT, host TEXT, path TEXT, expiry INTEGER, isSecure INTEGER, isHttpOnly INTEGER)",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(store,
                     "INSERT INTO moz_cookies (name, value, host, path, expiry, isSecure, isHttpOnly) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?)",
                     -1, &insert, nullptr);
  for (const Cookie& cookie : cookies) {
    // A cookie covering subdomains is stored under its domain with a leading dot, e.g.
    // "example.com" becomes ".example.com".
    const std::string host = (cookie.includeSubdomains ? "." : "") + cookie.domain;
    // SQLITE_TRANSIENT makes SQLite copy each text, so `host`, which ends with this pass, may go.
    sqlite3_bind_text(insert, 1, cookie.name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, cookie.value.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, host.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 4, cookie.path.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(insert, 5, cookie.expires);
    sqlite3_bind_int(insert, 6, cookie.secure ? 1 : 0);
    sqlite3_bind_int(insert, 7, cookie.httpOnly ? 1 : 0);
    sqlite3_step(insert);
    // Resetting lets the same statement run again; the next pass binds all seven values anew.
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_close(store);
  return profile;
}

}  // namespace ganvor::testing
