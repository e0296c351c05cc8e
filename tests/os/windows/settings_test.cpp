#include "os/settings.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "os/setting_values.h"

namespace ganvor::os {
namespace {

// The values are the user's own key's, so the test uses a name of its own and removes it.
TEST(Settings, WhatIsRememberedComesBackAsItWas) {
  const std::string name = "test-" + std::to_string(GetCurrentProcessId());
  const std::wstring wideName(name.begin(), name.end());
  EXPECT_EQ(rememberedSetting(name), std::nullopt);
  for (std::string_view value : kSettingValues) {
    ASSERT_TRUE(rememberSetting(name, value));
    EXPECT_EQ(rememberedSetting(name), value);
  }
  RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Ganvor", wideName.c_str());
}

}  // namespace
}  // namespace ganvor::os
