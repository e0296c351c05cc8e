// Texts at the edge of the Win32 windows: the screen takes UTF-16, the
// definitions are UTF-8 and the core's texts code page 936.
#pragma once

#include <string>
#include <string_view>

#include "os/codepage.h"

namespace ganvor::win32 {

inline std::wstring fromUtf8(std::string_view utf8) {
  std::u16string units = os::toUtf16(utf8, os::CodePage::utf8);
  return {units.begin(), units.end()};
}

inline std::string toUtf8(std::wstring_view text) {
  return os::fromUtf16(std::u16string(text.begin(), text.end()), os::CodePage::utf8);
}

inline std::wstring fromLocal(std::string_view local) {
  std::u16string units = os::toUtf16(local, os::CodePage::local);
  return {units.begin(), units.end()};
}

inline std::string toLocal(std::wstring_view text) {
  return os::fromUtf16(std::u16string(text.begin(), text.end()), os::CodePage::local);
}

}  // namespace ganvor::win32
