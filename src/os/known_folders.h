// Folders of the user's session that the program starts from.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ganvor::os {

// The user's desktop folder in UTF-8, always an absolute path: the XDG
// desktop directory when the session names one that exists, else "Desktop"
// in the home folder when it exists, else the home folder itself, as the XDG
// rules have it. The home folder is $HOME or the user's entry in the
// password database; with neither, the current folder.
std::string desktopFolder();

// The folder in UTF-8 in which a browser keeps this user's profiles where
// its own installer puts them, by the browser's name ("firefox", "chrome",
// "chromium" or "edge"); empty for another name or without a home folder.
// Whether it exists is not checked.
std::string browserProfilesFolder(std::string_view browser);

// The folders in UTF-8 where the user keeps, by nature, other things beside
// anything of ours: the home or profile folder and those of the session the
// system names (desktop, documents, pictures, downloads, music, videos,
// application data, OneDrive), and the public, the system's and the
// programs' folders on Windows. Those the system cannot name are left out.
// (The folder of all profiles holds the profile, which refuses it.)
std::vector<std::string> keptFolders();

}  // namespace ganvor::os
