#include "pipeline/item_task.h"

#include <gtest/gtest.h>

#include "text/cp936_literal.h"

namespace ganvor {
namespace {

using namespace literals;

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

TEST(PlannedDownloadCount, EachTickedBoxAddsItsFiles) {
  ItemTask task;
  task.mainImageUrls = {"m1", "m2"};
  task.attributeImageUrls = {"a1", "a2", "a3"};
  task.detailImageUrls = {"d1"};
  task.customAreaImageUrls = {"c1", "c2"};
  EXPECT_EQ(plannedDownloadCount(task, {.attributeText = true}, true), 1);
  EXPECT_EQ(plannedDownloadCount(task, {.attributeImages = true}, true), 3);
  EXPECT_EQ(plannedDownloadCount(task, {.detailImages = true}, true), 3);
  EXPECT_EQ(plannedDownloadCount(task, {.detailImages = true}, false), 1);
  EXPECT_EQ(plannedDownloadCount(task, {true, true, true, true}, true), 9);
  EXPECT_EQ(plannedDownloadCount(ItemTask{}, {true, true, true, false}, true), 0);
  EXPECT_FALSE(Categories{}.any());
}

}  // namespace
}  // namespace ganvor
