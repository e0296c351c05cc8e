// The download directory a window starts with, and the one the user chose.
#pragma once

#include <string>
#include <string_view>

namespace ganvor::frontend {

// The folder chosen last time while it is there, else the default one, the
// desktop's "电商宝贝图". UTF-8, as the directory box shows it.
std::string startDirectory();
// "更改目录": the chosen folder is remembered for the next start.
void rememberDirectory(std::string_view utf8Folder);

}  // namespace ganvor::frontend
