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

}  // namespace

NoticeDecision readNotice(const Bytes& body) {
  Text page = pageText(body);
  double version = versionOf(page);
  if (std::fabs(version) <= kTolerance) {
    return {NoticeDecision::Outcome::refuse,
            joinText({"检查更新有问题，请联系作者，邮箱"_cp936, endpoints::contactEmailAddress}), Text()};
  }
  if (version - kVersionNumber > kTolerance) {
    return {NoticeDecision::Outcome::newerVersion, textBetween(page, "提示头：["_cp936, "]提示尾"_cp936),
            textBetween(page, "下载头：["_cp936, "]下载尾"_cp936)};
  }
  bool popup = textBetween(page, "弹窗头：["_cp936, "]弹窗尾"_cp936) == "是"_cp936;
  return {NoticeDecision::Outcome::goOn, Text(),
          popup ? textBetween(page, "弹窗地址头：["_cp936, "]弹窗地址尾"_cp936) : Text()};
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
