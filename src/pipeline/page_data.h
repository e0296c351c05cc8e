// The blocks of data that the scripts of an item page assign, as today's
// pages carry their item. Each is read with a JSON parser the first time a
// field asks for it, and kept while the page is analysed; a block that is
// missing, cut or malformed gives no values.
#pragma once

#include <map>
#include <memory>
#include <string_view>

#include "pipeline/platform.h"
#include "text/text.h"

namespace ganvor {

class PageData {
 public:
  PageData();
  // The page as its platform reads it, in code page 936; it must outlive
  // the data read from it.
  explicit PageData(std::string_view page);
  ~PageData();
  PageData(PageData&&) noexcept;
  PageData& operator=(PageData&&) noexcept;

  // The values the cut reaches, in the page's order, in code page 936.
  TextList values(const DataCut& cut);

 private:
  struct Block;
  const Block& block(const DataBlock& where);

  std::string_view page_;
  std::map<const DataBlock*, std::unique_ptr<Block>> blocks_;
};

}  // namespace ganvor
