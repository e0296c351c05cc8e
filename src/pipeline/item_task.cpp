#include "pipeline/item_task.h"

#include "text/cp936_literal.h"

namespace ganvor {

using namespace literals;

int plannedDownloadCount(const ItemTask& task, const Categories& ticked, bool customAreaWorkerRuns) {
  int count = 0;
  if (ticked.mainImages) count += task.mainImageUrls.count();
  if (ticked.attributeImages) count += task.attributeImageUrls.count();
  if (ticked.detailImages) {
    count += task.detailImageUrls.count() + (customAreaWorkerRuns ? task.customAreaImageUrls.count() : 0);
  }
  if (ticked.attributeText) count += 1;
  return count;
}

Text progressText(int remaining, int total) {
  double remainingShare = static_cast<double>(remaining) / static_cast<double>(total);
  auto doneShare = static_cast<float>(1.0 - remainingShare);
  int percent = truncateToInt(static_cast<double>(doneShare) * 100.0);
  return joinText({"正在下载"_cp936, numberToText(static_cast<float>(percent)), "%"});
}

}  // namespace ganvor
