/*
 * Classifies a fetched item page by the platform's sign lists, and turns each verdict into the
 * texts the seller sees, in code page 936. judgeItemPage tests the login signs first, then
 * verification, then gone, so a page carrying several kinds of sign gets the earliest. The row
 * text and the failure reason depend on the verdict alone. missingFieldsRemark names what an
 * analysed item record still lacks.
 */
#include "pipeline/page_verdict.h"

#include <algorithm>

#include "text/cp936_literal.h"

namespace ganvor {
namespace {

using namespace literals;

// Appended to the login and verification texts to offer the saved-page route.
constexpr std::string_view kSaveThePage = "，然后在浏览器中另存网页，把网页文件交给本程序"_cp936;

bool shows(const Signs& signs, std::string_view cameFrom, std::string_view page) {
  auto holds = [](std::string_view text) {
    return [text](std::string_view sign) { return findText(text, sign) != -1; };
  };
  // A sign counts when findText gives anything but -1: address signs are searched in cameFrom,
  // page signs in the page.
  return std::ranges::any_of(signs.inAddress, holds(cameFrom)) || std::ranges::any_of(signs.inPage, holds(page));
}

}  // namespace

PageVerdict judgeItemPage(const PageSigns& signs, std::string_view cameFrom, std::string_view page, bool loginSent) {
  // Checked first, so a login page that also shows verification signs is reported as a login.
  if (shows(signs.login, cameFrom, page)) return loginSent ? PageVerdict::loginExpired : PageVerdict::login;
  if (shows(signs.verification, cameFrom, page)) return PageVerdict::verification;
  if (shows(signs.gone, cameFrom, page)) return PageVerdict::gone;
  return PageVerdict::item;
}

Text verdictRowText(PageVerdict verdict) {
  switch (verdict) {
    case PageVerdict::login:
      return joinText(
          {"平台要求登录：请在浏览器中登录后用浏览器的登录状态重试；或在浏览器中打开宝贝并登录"_cp936, kSaveThePage});
    case PageVerdict::loginExpired: return Text("浏览器的登录已过期，请在浏览器中重新登录"_cp936);
    case PageVerdict::verification:
      return joinText({"平台要求验证：请在浏览器中打开宝贝并完成验证"_cp936, kSaveThePage});
    case PageVerdict::gone: return Text("宝贝已下架或不存在，请检查链接"_cp936);
    case PageVerdict::notFetched: return Text("宝贝页面获取失败，请检查网络后重试"_cp936);
    case PageVerdict::item: break;
  }
  return Text();
}

Text verdictReason(PageVerdict verdict) {
  switch (verdict) {
    case PageVerdict::login:
    case PageVerdict::loginExpired: return Text("登录页面"_cp936);
    case PageVerdict::verification: return Text("验证页面"_cp936);
    case PageVerdict::gone: return Text("宝贝已下架或不存在"_cp936);
    case PageVerdict::notFetched:
    case PageVerdict::item: break;
  }
  return Text();
}

Text missingFieldsRemark(const Platform& platform, Categories ticked, const ItemTask& task) {
  Text names;
  auto lacks = [&names](bool missing, std::string_view name) {
    if (!missing) return;
    if (!names.empty()) names += "、"_cp936;
    names += name;
  };
  lacks(task.title.empty(), "标题"_cp936);
  lacks(task.shopName.empty(), "店铺名称"_cp936);
  lacks(ticked.mainImages && task.mainImageUrls.count() == 0, "主图"_cp936);
  // Detail pictures count as found when either the description or the custom area gave any
  // address.
  lacks(ticked.detailImages && task.detailImageUrls.count() + task.customAreaImageUrls.count() == 0,
        "宝贝详情图"_cp936);
  lacks(ticked.attributeText && platform.listsAttributes && task.attributeLines.count() == 0, "宝贝属性文本"_cp936);
  return names.empty() ? Text() : joinText({"（页面上未找到："_cp936, names, "）"_cp936});
}

}  // namespace ganvor
