// The notice page as its deployer writes it, for the tests of the start-up
// check on both systems: the fields inside an ordinary page, as on a blog post.
#pragma once

#include <string>

#include "ganvor/endpoints.h"

namespace ganvor::sample {

// The notice page's own site, "https://HOST".
inline std::string noticeSite() {
  const std::string address(endpoints::noticePageAddress);
  return address.substr(0, address.find('/', address.find("//") + 2));
}

inline std::string noticePage(const std::string& version, const std::string& popupFlag = "否",
                              const std::string& popupAddress = "") {
  return "<html><head><meta charset=\"utf-8\"></head><body><p>公告</p><p>版本头：[" + version +
         "]版本尾</p><p>提示头：[发现新版本，请下载更新]提示尾</p><p>下载头：[" + noticeSite() +
         "/download.html]下载尾</p><p>弹窗头：[" + popupFlag + "]弹窗尾</p><p>弹窗地址头：[" + popupAddress +
         "]弹窗地址尾</p></body></html>";
}

}  // namespace ganvor::sample
