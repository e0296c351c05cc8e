#include "pipeline/download_plan.h"

#include <algorithm>
#include <numeric>

#include "os/codepage.h"
#include "os/file_system.h"
#include "text/conversion.h"
#include "text/cp936_literal.h"
#include "text/extraction.h"

namespace ganvor {
namespace {

using namespace literals;

// Names made from a page are cut to these lengths, in bytes of code page 936
// (at most as many UTF-16 units, and half as many again in UTF-8, well under
// the 255 bytes a Linux name may hold). The item folder takes the longest
// title a platform allows (60 characters); a file name takes any real variant
// name. Together, under a download directory of 60 characters, they keep a
// picture's path within the 260 characters of a Windows path.
constexpr std::size_t kMaxFolderNameBytes = 120;
constexpr std::size_t kMaxFileNameBytes = 64;

// The text cut to at most `limit` bytes, never inside a double-byte character.
Text cutToFit(std::string_view text, std::size_t limit) {
  std::size_t end = 0;
  while (end < text.size()) {
    std::size_t next = end + (static_cast<unsigned char>(text[end]) >= 0x81 && end + 1 < text.size() ? 2 : 1);
    if (next > limit) break;
    end = next;
  }
  return Text(text.substr(0, end));
}

// The stem and extension as one name. An over-long name keeps as much of its
// extension as half the length allows, and the stem takes the rest.
Text fileName(std::string_view stem, std::string_view extension) {
  if (stem.size() + extension.size() <= kMaxFileNameBytes) return safeName(joinText({stem, extension}));
  Text keptExtension = cutToFit(extension, kMaxFileNameBytes / 2);
  return safeName(joinText({cutToFit(stem, kMaxFileNameBytes - keptExtension.size()), keptExtension}));
}

Text fileExtension(ExtensionRule rule, const Text& address) {
  switch (rule) {
    case ExtensionRule::jpgInAnyCase: {
      Text extension = imageExtension(address);
      return findText(extension, ".jpg", 0, LetterCase::any) != -1 ? extension : Text(".jpg");
    }
    case ExtensionRule::jpgOrGifExactly: {
      Text ending = rightText(address, 4);
      return ending == ".jpg" || ending == ".gif" ? imageExtension(address) : Text(".jpg");
    }
    case ExtensionRule::asFound: return imageExtension(address);
    case ExtensionRule::alwaysJpg: break;
  }
  return ".jpg";
}

// The length of the picture extension that stands in the text at `at`, or 0.
std::size_t pictureExtensionAt(std::string_view text, std::size_t at) {
  for (std::string_view extension : {".jpeg", ".jpg", ".png", ".gif", ".webp", ".bmp"}) {
    std::string_view here = text.substr(at, extension.size());
    if (std::ranges::equal(here, extension,
                           [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; })) {
      return extension.size();
    }
  }
  return 0;
}

// "X.search.jpg", "X.summ.jpg" and "X.310x310.jpg" are 1688's sizes of "X.jpg".
bool isDerivedSize(std::string_view part) {
  if (part == "search" || part == "summ") return true;
  std::size_t cross = part.find('x');
  return cross != std::string_view::npos && cross > 0 && cross + 1 < part.size() &&
         part.find_first_not_of("0123456789x") == std::string_view::npos;
}

Text fetchedAddress(FetchRule rule, const Text& address) {
  bool prefixed = rule == FetchRule::withHttpsPrefix || (rule == FetchRule::fixUp && leftText(address, 4) != "http");
  return prefixed ? joinText({"https:", address}) : address;
}

// The name before the extension. An attribute image without a name of its
// own, or with one that reads as nothing, is named by its number.
Text fileStem(Naming naming, const ItemTask& task, int n) {
  switch (naming) {
    case Naming::attributeName:
      if (n <= task.attributeNames.count() && !trimSpaces(task.attributeNames.at(n)).empty()) {
        return cleanFileName(task.attributeNames.at(n));
      }
      break;
    case Naming::customArea: return joinText({"自定义区"_cp936, numberToText(n)});
    case Naming::number: break;
  }
  return numberToText(n);
}

}  // namespace

DownloadJob planPictureJob(const PictureRule& rule, const ItemTask& task, Category category) {
  DownloadJob job{task.itemFolder, Text(rule.subFolder), {}, category};
  const TextList& list = task.*rule.list;
  for (int n = 1; n <= list.count(); ++n) {
    Text address = originalPictureAddress(rule.listedAddress ? rule.listedAddress(task, list.at(n)) : list.at(n));
    Text name = fileName(fileStem(rule.naming, task, n), fileExtension(rule.extension, address));
    job.files.push_back({std::move(name), fetchedAddress(rule.fetch, address), std::nullopt});
  }
  return job;
}

DownloadJob attributeTextJob(const ItemTask& task) {
  return {
      task.itemFolder, Text(), {{Text("属性文本.txt"_cp936), Text(), attributeText(task)}}, Category::attributeText};
}

std::vector<DownloadJob> planDownloads(const Platform& platform, const Categories& ticked, const ItemTask& task) {
  std::vector<DownloadJob> jobs;
  auto plan = [&jobs, &task](const std::vector<PictureRule>& rules, Category category) {
    for (const PictureRule& rule : rules) jobs.push_back(planPictureJob(rule, task, category));
  };
  if (ticked.mainImages) plan(platform.mainImages, Category::mainImages);
  if (ticked.attributeImages) plan(platform.attributeImages, Category::attributeImages);
  if (ticked.detailImages) plan(platform.detailImages, Category::detailImages);
  if (ticked.attributeText) jobs.push_back(attributeTextJob(task));
  return jobs;
}

int plannedDownloadCount(const std::vector<DownloadJob>& jobs) {
  return std::accumulate(jobs.begin(), jobs.end(), 0,
                         [](int sum, const DownloadJob& job) { return sum + static_cast<int>(job.files.size()); });
}

Text originalPictureAddress(std::string_view address) {
  std::string_view path = address.substr(0, address.find('?'));
  if (path.size() < address.size()) {
    std::string_view query = address.substr(path.size() + 1);
    bool processing =
        query.starts_with("imageMogr2/") || query.starts_with("imageView2/") || query.starts_with("x-oss-process=");
    if (!processing) return Text(address);
  }
  // In the last segment, everything after the first picture extension that
  // an underscore follows is a derived size or format.
  std::size_t name = path.rfind('/') + 1;
  for (std::size_t dot = path.find('.', name); dot != std::string_view::npos; dot = path.find('.', dot + 1)) {
    std::size_t length = pictureExtensionAt(path, dot);
    if (length > 0 && path.substr(dot + length).starts_with("_")) {
      path = path.substr(0, dot + length);
      break;
    }
  }
  std::size_t last = path.rfind('.');
  std::size_t before =
      last == std::string_view::npos || last <= name ? std::string_view::npos : path.rfind('.', last - 1);
  if (before != std::string_view::npos && before >= name && pictureExtensionAt(path, last) > 0 &&
      isDerivedSize(path.substr(before + 1, last - before - 1))) {
    return joinText({path.substr(0, before), path.substr(last)});
  }
  return Text(path);
}

Text imageExtension(std::string_view address) {
  std::size_t dot = std::string_view::npos;
  for (std::size_t i = 0; i < address.size(); ++i) {
    auto byte = static_cast<unsigned char>(address[i]);
    if (byte >= 0x80) {
      ++i;  // the second byte of a double-byte character is never a "." of its own
    } else if (byte == '.') {
      dot = i;
    } else if (byte == '\\' || byte == ' ') {
      dot = std::string_view::npos;
    }
  }
  return dot == std::string_view::npos ? Text() : Text(address.substr(dot));
}

Text itemFolderName(const ItemTask& task, std::string_view suffix) {
  Text title = cleanFileName(task.title);
  std::size_t limit = kMaxFolderNameBytes - std::min(suffix.size(), kMaxFolderNameBytes);
  return safeName(joinText({cutToFit(title.empty() ? task.itemId : title, limit), suffix}));
}

Text safeName(std::string_view name) {
  std::string native = os::localToUtf8(name);
  if (os::isOneName(native)) return Text(name);
  // The way back into code page 936 makes "?" of whatever the code page
  // lacks, a malformed byte's U+FFFD too, and Windows refuses "?" in turn.
  Text safe = utf8ToLocal(os::oneName(native));
  std::string back = os::localToUtf8(safe);
  return os::isOneName(back) ? safe : utf8ToLocal(os::oneName(back));
}

Bytes attributeText(const ItemTask& task) {
  Text text = joinText({"店铺名称："_cp936, task.shopName, "\r\n宝贝名称："_cp936, task.title,
                        "\r\n宝贝卖点描述："_cp936, task.sellingPoints});
  for (const Text& line : task.attributeLines) text += joinText({"\r\n", line});
  return textToBytes(text);
}

}  // namespace ganvor
