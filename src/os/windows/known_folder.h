// The shell's known folders, for the Windows half of the platform layer.
#pragma once

#include <windows.h>
// after windows.h, which it builds on
#include <shlobj.h>

#include <string>

namespace ganvor::os {

// The folder in UTF-8; empty when the shell knows no such folder.
std::string knownFolder(const KNOWNFOLDERID& id);

}  // namespace ganvor::os
