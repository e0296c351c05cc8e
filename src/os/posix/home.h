// The user's home and configuration folders, as the XDG rules find them.
#pragma once

#include <string>

namespace ganvor::os {

// $HOME, else the user's entry in the password database, as the shell finds
// it; empty with neither.
std::string homeFolder();
// $XDG_CONFIG_HOME, else .config in the home folder; empty without a home.
std::string configFolder();

}  // namespace ganvor::os
