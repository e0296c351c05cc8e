// Values a remembered setting must give back as they were given.
#pragma once

#include <string_view>

namespace ganvor::os {

inline constexpr std::string_view kSettingValues[] = {
    "/home/卖家/Desktop/电商宝贝图",
    "C:\\Users\\卖家\\下载, 新;图",
    " leading and trailing spaces ",
    "@at the start",
    "a tab\there, a\nline break, \"quotes\" and \\\\ two backslashes",
    "\001bc after a control character",
    "é€😀",
    "",
};

}  // namespace ganvor::os
