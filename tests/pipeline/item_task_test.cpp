/*
 * Checks the percentage text shown while downloading, and the reset that empties a task except for
 * its identifier.
 */
#include "pipeline/item_task.h"

#include <gtest/gtest.h>

#include "text/cp936_literal.h"

namespace ganvor {
namespace {

using namespace literals;

// The percent is of files done, (total - remaining) / total, and is cut down rather than rounded;
// some expectations fall one below the round value, as 3 of 10 expects "69" and 1 of 10 expects
// "89".
TEST(ProgressText, SinglePrecisionSteps) {
  struct Case {
    int remaining, total;
    std::string_view percent;
  };
  const Case cases[] = {
      {9, 10, "10"}, {8, 10, "20"}, {7, 10, "30"},   {6, 10, "40"},  {5, 10, "50"}, {4, 10, "60"}, {3, 10, "69"},
      {2, 10, "80"}, {1, 10, "89"}, {71, 100, "28"}, {99, 100, "0"}, {2, 3, "33"},  {1, 3, "66"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(progressText(c.remaining, c.total), joinText({"正在下载"_cp936, c.percent, "%"}))
        << c.remaining << " of " << c.total;
  }
}

TEST(ItemTask, ClearingForAnAnalysisKeepsOnlyTheIdentifier) {
  ItemTask task;
  task.itemId = "7";
  task.title = task.shopName = task.sellingPoints = task.sellerId = task.itemFolder = "x";
  for (TextList* list : {&task.mainImageUrls, &task.attributeImageUrls, &task.attributeNames, &task.detailImageUrls,
                         &task.customAreaImageUrls, &task.attributeLines}) {
    list->append("x");
  }
  // Every text field and every list was filled first, so equality with a fresh task shows that
  // each one is reset.
  task.clearAllButItemId();
  ItemTask expected;
  expected.itemId = "7";
  EXPECT_EQ(task, expected);
}

}  // namespace
}  // namespace ganvor
