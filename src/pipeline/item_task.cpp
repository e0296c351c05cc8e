/*
 * Formats a row's download status from the remaining and total file counts.
 */
#include "pipeline/item_task.h"

#include "text/cp936_literal.h"

namespace ganvor {

using namespace literals;

Text progressText(int remaining, int total) {
  double remainingShare = static_cast<double>(remaining) / static_cast<double>(total);
  // The subtraction is narrowed to float: 1 - 0.3 becomes 0.69999999, and truncating 69.999999
  // gives 69.
  auto doneShare = static_cast<float>(1.0 - remainingShare);
  int percent = truncateToInt(static_cast<double>(doneShare) * 100.0);
  return joinText({"正在下载"_cp936, numberToText(static_cast<float>(percent)), "%"});
}

}  // namespace ganvor
