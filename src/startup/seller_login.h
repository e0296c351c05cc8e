// The seller's browser login taken into the web settings, for both front
// ends: what --cookies FILE and --cookies-from-browser BROWSER[:PROFILE]
// ask for, or the browser the window program remembers.
#pragma once

#include <string>

#include "cookies/browser_login.h"
#include "pipeline/platform.h"
#include "web/internet.h"

namespace ganvor {

// Reads the source and keeps its cookies of the platforms' hosts (and
// their parent domains) in the settings. The reason, in words that name no
// cookie's value, when the source cannot be read or holds no cookie of a
// platform; empty when the login is set.
std::string takeLogin(const LoginSource& source, const PlatformTable& platforms, WebSettings& web);

}  // namespace ganvor
