// What the program remembers for the user from one run to the next, by name,
// in the system's usual place for a user's settings: the registry under
// HKEY_CURRENT_USER\Software\Ganvor on Windows; elsewhere the file
// ganvor/ganvor.conf in the user's configuration folder ($XDG_CONFIG_HOME,
// else ~/.config), in the form Qt's settings give it, so that what older
// versions remembered is still read. Names and values are UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ganvor::os {

// Nothing when the name was never remembered or its value is not a text.
std::optional<std::string> rememberedSetting(std::string_view name);
// False when it cannot be stored; what was there then stays.
bool rememberSetting(std::string_view name, std::string_view value);

}  // namespace ganvor::os
