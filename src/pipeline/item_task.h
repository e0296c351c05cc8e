// The one current item: what link recognition and an analyser learn about
// it, and what its download workers read.
#pragma once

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
  int totalCount = 0;
  int remainingCount = 0;
  Text itemFolder;
};

// The download categories of the main window's four check boxes.
struct Categories {
  bool mainImages = false;       // "主图"
  bool attributeImages = false;  // "宝贝属性图"
  bool detailImages = false;     // "宝贝详情图"
  bool attributeText = false;    // "宝贝属性文本"

  bool any() const { return mainImages || attributeImages || detailImages || attributeText; }
};

// How many files the workers of the ticked categories will write: each image
// of a ticked list, the custom-area images where that worker runs, and one
// attribute text file.
int plannedDownloadCount(const ItemTask& task, const Categories& ticked, bool customAreaWorkerRuns);

// The status of a row while downloads are outstanding, such as "正在下载33%".
// The share done passes through single precision, as the row has always shown
// it: 3 of 10 remaining reads 69.
Text progressText(int remaining, int total);

}  // namespace ganvor
