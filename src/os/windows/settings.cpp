#include "os/settings.h"

#include <windows.h>

#include "os/codepage.h"

namespace ganvor::os {
namespace {

constexpr const wchar_t* kKey = L"Software\\Ganvor";

std::wstring wide(std::string_view utf8) {
  std::u16string units = toUtf16(utf8, CodePage::utf8);
  return std::wstring(units.begin(), units.end());
}

}  // namespace

std::optional<std::string> rememberedSetting(std::string_view name) {
  std::wstring valueName = wide(name);
  DWORD size = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, kKey, valueName.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::wstring value(size / sizeof(wchar_t), L'\0');
  if (RegGetValueW(HKEY_CURRENT_USER, kKey, valueName.c_str(), RRF_RT_REG_SZ, nullptr, value.data(), &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  value.resize(size / sizeof(wchar_t));
  while (!value.empty() && value.back() == L'\0') value.pop_back();
  return fromUtf16(std::u16string(value.begin(), value.end()), CodePage::utf8);
}

bool rememberSetting(std::string_view name, std::string_view value) {
  std::wstring data = wide(value);
  return RegSetKeyValueW(HKEY_CURRENT_USER, kKey, wide(name).c_str(), REG_SZ, data.c_str(),
                         static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

}  // namespace ganvor::os
