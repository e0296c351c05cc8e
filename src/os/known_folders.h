// Folders of the user's session that the program starts from.
#pragma once

#include <string>

namespace ganvor::os {

// The user's desktop folder in UTF-8: the XDG desktop directory when the
// session names one, else "Desktop" in the home folder.
std::string desktopFolder();

}  // namespace ganvor::os
