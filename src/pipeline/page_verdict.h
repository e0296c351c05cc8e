// What an item page turned out to be: the item, or what the platform showed
// instead, and what the seller can do about it.
#pragma once

#include <string_view>

#include "pipeline/item_task.h"
#include "pipeline/platform.h"
#include "text/text.h"

namespace ganvor {

enum class PageVerdict {
  item,
  login,         // the platform wants the seller logged in
  loginExpired,  // the same, though the seller's browser login was sent
  verification,  // a slider or a captcha stands before the item
  gone,          // removed, or never there
  notFetched,
};

// Judged by the platform's signs in the address the page came from and in
// the page itself; an item unless a sign says otherwise. A login page is
// an expired login when the seller's browser login went with the request.
PageVerdict judgeItemPage(const PageSigns& signs, std::string_view cameFrom, std::string_view page,
                          bool loginSent = false);

// The row's text for a page that gave no item: what happened and what to do.
Text verdictRowText(PageVerdict verdict);

// Why the page counts as failed, for the list of failed files.
Text verdictReason(PageVerdict verdict);

// For an item found in part: what the row adds to its last text, naming what
// the page did not give among the title, the shop and the ticked boxes;
// empty when nothing is missing.
Text missingFieldsRemark(const Platform& platform, Categories ticked, const ItemTask& task);

}  // namespace ganvor
