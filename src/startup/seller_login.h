// The seller's browser login taken into the web settings, for both front
// ends: what --cookies FILE and --cookies-from-browser BROWSER[:PROFILE]
// ask for, or the browser the window program remembers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cookies/browser_login.h"
#include "pipeline/platform.h"
#include "web/internet.h"

namespace ganvor {

// Reads the source and keeps its cookies of the platforms' hosts (and
// their parent domains) in the settings. The reason, in words that name no
// cookie's value, when the source cannot be read or holds no cookie of a
// platform; empty when the login is set.
std::string takeLogin(const LoginSource& source, const PlatformTable& platforms, WebSettings& web);

// The browser the seller chose in a row's menu, remembered for the user
// (its name alone, never a cookie); empty when none was chosen.
std::string rememberedLoginBrowser();

// What a window program starts with: the login its command line names,
// else the browser chosen before. The reason when the login named cannot
// be read; a remembered browser whose login cannot be read now is passed
// over, since a login page will offer the choice again.
std::string takeWindowLogin(const std::optional<LoginSource>& named, const PlatformTable& platforms, WebSettings& web);

// The browser chosen in a row's menu: its login is taken into the session's
// settings and remembered. The reason when it cannot be read; then nothing
// changes.
std::string chooseLoginBrowser(std::string_view browser, const PlatformTable& platforms);

}  // namespace ganvor
