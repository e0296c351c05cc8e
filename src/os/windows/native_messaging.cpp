#include "os/native_messaging.h"

#include <windows.h>

#include <filesystem>
#include <fstream>

#include "os/file_system.h"
#include "os/windows/known_folder.h"

namespace ganvor::os {
namespace {

// The keys under which each family looks, each naming the manifest file.
constexpr const wchar_t* kChromiumKeys[] = {
    L"Software\\Google\\Chrome\\NativeMessagingHosts\\",
    L"Software\\Chromium\\NativeMessagingHosts\\",
    L"Software\\Microsoft\\Edge\\NativeMessagingHosts\\",
};
constexpr const wchar_t* kFirefoxKey = L"Software\\Mozilla\\NativeMessagingHosts\\";

std::error_code writeIfChanged(const std::filesystem::path& file, std::string_view text) {
  if (readFile(file) == text) return {};
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  return out ? std::error_code{} : std::make_error_code(std::errc::io_error);
}

std::error_code nameTo(const std::wstring& key, const std::filesystem::path& manifest) {
  std::wstring value = manifest.wstring();
  LSTATUS status = RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), nullptr, REG_SZ, value.c_str(),
                                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  return status == ERROR_SUCCESS ? std::error_code{} : std::error_code(status, std::system_category());
}

}  // namespace

std::error_code registerNativeMessagingHost(const std::string& name, std::string_view chromiumManifest,
                                            std::string_view firefoxManifest) {
  std::string appData = knownFolder(FOLDERID_LocalAppData);
  if (appData.empty()) return std::make_error_code(std::errc::no_such_file_or_directory);
  std::filesystem::path folder = utf8Path(appData) / "ganvor" / "NativeMessagingHosts";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return error;
  std::filesystem::path chromium = folder / utf8Path(name + ".chromium.json");
  std::filesystem::path firefox = folder / utf8Path(name + ".firefox.json");
  std::wstring hostName(name.begin(), name.end());  // the browsers take letters, digits, dots and underscores
  if ((error = writeIfChanged(chromium, chromiumManifest)) || (error = writeIfChanged(firefox, firefoxManifest))) {
    return error;
  }
  for (const wchar_t* key : kChromiumKeys) {
    if ((error = nameTo(key + hostName, chromium))) return error;
  }
  return nameTo(kFirefoxKey + hostName, firefox);
}

}  // namespace ganvor::os
