#include "frontend/start_directory.h"

#include <filesystem>

#include "os/codepage.h"
#include "os/file_system.h"
#include "os/settings.h"
#include "pipeline/item_pipeline.h"

namespace ganvor::frontend {
namespace {

constexpr std::string_view kDirectorySetting = "downloadDirectory";

}  // namespace

std::string startDirectory() {
  std::optional<std::string> remembered = os::rememberedSetting(kDirectorySetting);
  std::error_code error;
  if (remembered && !remembered->empty() && std::filesystem::is_directory(os::utf8Path(*remembered), error)) {
    return *remembered;
  }
  return os::localToUtf8(defaultDownloadDirectory());
}

void rememberDirectory(std::string_view utf8Folder) { os::rememberSetting(kDirectorySetting, utf8Folder); }

}  // namespace ganvor::frontend
