#include "startup/notice.h"

#include <cmath>
#include <optional>

#include "ganvor/endpoints.h"
#include "ganvor/version.h"
#include "os/codepage.h"
#include "text/cp936_literal.h"
#include "web/fetch.h"

namespace ganvor {
namespace {

using namespace literals;

constexpr double kTolerance = 1e-7;

Text pageText(const Bytes& body) {
  std::string utf8(body.begin(), body.end());
  std::optional<std::string> converted = os::utf8ToGb18030(utf8);
  return converted ? bytesToText(Bytes(converted->begin(), converted->end())) : Text();
}

double versionOf(std::string_view page) { return textToNumber(textBetween(page, "版本头：["_cp936, "]版本尾"_cp936)); }

// The text between the markers as the page writes it, in UTF-8.
std::string_view fieldAsWritten(std::string_view utf8Page, std::string_view start, std::string_view end) {
  std::size_t from = utf8Page.find(start);
  if (from == std::string_view::npos) return {};
  from += start.size();
  std::size_t to = utf8Page.find(end, from);
  return to == std::string_view::npos ? std::string_view() : utf8Page.substr(from, to - from);
}

// The address the page gives between the markers, to be opened: only as
// the page writes it, byte for byte. The conversion the page is read with
// makes "?" of a character it cannot carry (glibc's GB18030 has no mapping
// for some private-use characters), and a "?" that was not there can turn a
// path into a query; such an address is not opened at all.
Text addressToOpen(const Text& page, std::string_view utf8Page, std::string_view start, std::string_view end) {
  Text address = textBetween(page, os::utf8ToLocal(start), os::utf8ToLocal(end));
  return os::gb18030ToUtf8(address) == fieldAsWritten(utf8Page, start, end) ? address : Text();
}

}  // namespace

NoticeDecision readNotice(const Bytes& body) {
  Text page = pageText(body);
  std::string_view utf8Page(reinterpret_cast<const char*>(body.data()), body.size());
  double version = versionOf(page);
  if (std::fabs(version) <= kTolerance) {
    return {NoticeDecision::Outcome::refuse,
            joinText({"检查更新有问题，请联系作者，邮箱"_cp936, endpoints::contactEmailAddress}), Text()};
  }
  if (version - kVersionNumber > kTolerance) {
    return {NoticeDecision::Outcome::newerVersion, textBetween(page, "提示头：["_cp936, "]提示尾"_cp936),
            addressToOpen(page, utf8Page, "下载头：[", "]下载尾")};
  }
  bool popup = textBetween(page, "弹窗头：["_cp936, "]弹窗尾"_cp936) == "是"_cp936;
  return {NoticeDecision::Outcome::goOn, Text(),
          popup ? addressToOpen(page, utf8Page, "弹窗地址头：[", "]弹窗地址尾") : Text()};
}

bool passNoticeCheck(NoticeShow& show) {
  NoticeDecision notice = readNotice(fetchBytes(endpoints::noticePageAddress));
  switch (notice.outcome) {
    case NoticeDecision::Outcome::refuse: show.message(notice.message); return false;
    case NoticeDecision::Outcome::newerVersion:
      show.message(notice.message);
      show.downloadAddress(notice.address);
      return false;
    case NoticeDecision::Outcome::goOn:
      if (!notice.address.empty()) show.popupAddress(notice.address);
      break;
  }
  return true;
}

}  // namespace ganvor
