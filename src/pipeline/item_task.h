// The one current item: what link recognition and an analyser learn about
// it, and what its download workers read.
#pragma once

#include <cstddef>

#include "text/text.h"

namespace ganvor {

struct ItemTask {
  Text itemId;
  Text title;
  Text shopName;
  Text sellingPoints;
  Text sellerId;
  TextList mainImageUrls;
  TextList attributeImageUrls;
  TextList attributeNames;  // the n-th name belongs to the n-th attribute image
  TextList detailImageUrls;
  TextList customAreaImageUrls;
  TextList attributeLines;
  Text itemFolder;

  bool operator==(const ItemTask&) const = default;

  // An analysis starts from a record that holds nothing of the earlier item.
  void clearAllButItemId() {
    Text id = std::move(itemId);
    *this = ItemTask();
    itemId = std::move(id);
  }
};

// One of the main window's four download boxes.
enum class Category { mainImages, attributeImages, detailImages, attributeText };
constexpr std::size_t kCategoryCount = 4;

// The download categories of the main window's four check boxes.
struct Categories {
  bool mainImages = false;       // "主图"
  bool attributeImages = false;  // "宝贝属性图"
  bool detailImages = false;     // "宝贝详情图"
  bool attributeText = false;    // "宝贝属性文本"

  bool any() const { return mainImages || attributeImages || detailImages || attributeText; }
};

// The status of a row while downloads are outstanding, such as "正在下载33%".
// The share done passes through single precision, as the row has always shown
// it: 3 of 10 remaining reads 69.
Text progressText(int remaining, int total);

}  // namespace ganvor
