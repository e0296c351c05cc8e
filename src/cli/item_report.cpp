#include "cli/item_report.h"

#include <nlohmann/json.hpp>

#include "os/codepage.h"
#include "os/file_system.h"

namespace ganvor {
namespace {

using nlohmann::json;

// Indexed by Category; the names of the command line's --no-* options.
constexpr const char* kCategoryKeys[kCategoryCount] = {"main", "sku", "detail", "text"};

const char* verdictName(PageVerdict verdict) {
  switch (verdict) {
    case PageVerdict::item: return "item";
    case PageVerdict::login: return "login";
    case PageVerdict::loginExpired: return "login-expired";
    case PageVerdict::verification: return "verification";
    case PageVerdict::gone: return "gone";
    case PageVerdict::notFetched: break;
  }
  return "not-fetched";
}

std::string utf8(std::string_view local) { return os::localToUtf8(local); }

// Null for a page that came but held no item.
json kindName(FailureKind kind) {
  switch (kind) {
    case FailureKind::none: return nullptr;
    case FailureKind::timeOut: return "time-out";
    case FailureKind::refused: return "refused";
    case FailureKind::name: return "name";
    case FailureKind::certificate: return "certificate";
    case FailureKind::httpStatus: return "http-status";
    case FailureKind::cut: return "cut";
    case FailureKind::tooLarge: return "too-large";
    case FailureKind::stopped: return "stopped";
    case FailureKind::unusableAddress: return "unusable-address";
    case FailureKind::write: return "write";
    case FailureKind::deferred:  // fetched again in its turn, so never the end of a picture
    case FailureKind::other: break;
  }
  return "other";
}

json report(std::string_view link, const char* verdict) {
  json categories = json::object();
  for (const char* key : kCategoryKeys) categories[key] = {{"planned", 0}, {"failed", 0}};
  return {{"link", link},      {"identifier", nullptr},    {"verdict", verdict},
          {"folder", nullptr}, {"categories", categories}, {"failed", json::array()},
          {"message", nullptr}};
}

// A link is the user's own bytes, which need not be UTF-8.
std::string line(const json& report) { return report.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

std::string itemReport(std::string_view link, const ItemPipeline& pipeline, int row) {
  json item = report(link, verdictName(pipeline.verdictOf(row)));
  item["identifier"] = utf8(pipeline.itemIdOf(row));
  if (Text itemFolder = pipeline.itemFolderOf(row); !itemFolder.empty()) {
    std::u8string folder = os::nativePath(itemFolder).u8string();
    item["folder"] = std::string(folder.begin(), folder.end());
  }
  DownloadProgress progress = pipeline.progressOf(row);
  for (std::size_t category = 0; category < kCategoryCount; ++category) {
    const CategoryCount& count = progress.byCategory[category];
    item["categories"][kCategoryKeys[category]] = {{"planned", count.planned}, {"failed", count.failed}};
  }
  for (const FailedFile& file : pipeline.failedFilesOf(row)) {
    Text path = failedFilePath(file);
    item["failed"].push_back({{"file", path.empty() ? json(nullptr) : json(utf8(path))},
                              {"address", utf8(file.address)},
                              {"reason", utf8(file.reason)},
                              {"kind", kindName(file.kind)}});
  }
  return line(item);
}

std::string refusalReport(std::string_view link, std::string_view message) {
  json refused = report(link, "refused");
  refused["message"] = utf8(message);
  return line(refused);
}

}  // namespace ganvor
