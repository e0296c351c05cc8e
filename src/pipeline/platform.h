// What the pipeline knows of a shop platform: which links it claims, how it
// forms the item's identifier and canonical address, which analyser cuts its
// item page, and how the pictures of each ticked box are named and fetched.
// The platforms themselves stand in src/platforms, one file each, gathered in
// one table; nothing in the pipeline names one.
#pragma once

#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "pipeline/item_task.h"
#include "text/text.h"

namespace ganvor {

class ItemPipeline;

struct ItemLink {
  Text itemId;
  Text address;  // empty: no item address could be built from the link
};

// Cuts the item page, read as the platform reads it, and fills the record,
// adding the row as soon as the shop and the title are known; the pipeline
// starts the downloads once it returns.
using ItemAnalyser = std::function<void(ItemPipeline& pipeline, const Text& itemAddress, const Text& page)>;

// How the platform writes its item pages on the wire.
enum class PageCharset { gbk, utf8 };

// What an analyser cuts from a page, as far as other page shapes know other
// ways to it.
enum class PageField {
  title,
  shopName,
  mainImages,
  preview,
  attributeLines,
  attributeImages,
  attributeNames,
  featureNames,   // the names of the product attributes, each paired with a value
  featureValues,  // their values, in the same order
  descriptionAddress,
  customAreaAddress,
  descriptionImages,
};

// The data a script of the page assigns, as today's pages carry their item:
// in the script that holds `script`, the value that follows `value`, read
// with a JSON parser up to its own end. The fields stand under `root`, keys
// separated by "/".
struct DataBlock {
  std::string_view script;
  std::string_view value;
  std::string_view root{};
};

// Where a field stands in a data block. The path's steps, separated by "/":
// a key, an index, "*" for every element of an array, "*[key]" for every
// element that holds a non-empty key, and "**" for the first object at any
// depth that holds the next step's key. A string gives itself, a number its
// digits, an array of strings its strings joined by spaces. With
// `lineValue`, the path reaches objects instead, and each gives the line
// "NAME: VALUE" of its `lineName` and `lineValue`.
struct DataCut {
  const DataBlock* block = nullptr;
  std::string_view path{};
  std::string_view lineName{};
  std::string_view lineValue{};
};

// One more way to cut a field, for a page shape the first markers miss.
// Within the block between blockStart and blockEnd (the whole text when
// blockStart is empty), the text between start and end, or for a list every
// such text; or, with a pattern, its captures; or, with a data cut, the
// values it reaches in the page's data, whatever text the field is cut from.
struct AlternateCut {
  std::string_view blockStart{};
  std::string_view blockEnd{};
  std::string_view start{};
  std::string_view end{};
  std::string_view pattern{};  // for the regular-expression matcher; start and end are then unused
  DataCut data{};              // when it names a block, the rest is unused
};

// The other ways to each field, tried in order when the first gives nothing
// or nothing a page of the platform could mean.
using Alternates = std::map<PageField, std::vector<AlternateCut>>;

// Texts that show where a page came from or what it holds.
struct Signs {
  std::vector<std::string_view> inAddress{};  // in the address the page came from, after any redirect
  std::vector<std::string_view> inPage{};     // in the page as the platform reads it
};

// What the platform shows instead of an item.
struct PageSigns {
  Signs login{};
  Signs verification{};  // a slider or a captcha
  Signs gone{};          // the item was removed or never was
};

// How a picture file is named before its extension.
enum class Naming {
  number,         // its place in the list, from 1
  attributeName,  // the variant's cleaned name, or its number when it has none
  customArea,     // "自定义区" and its number
};

// Which extension a picture file takes from its address.
enum class ExtensionRule {
  jpgInAnyCase,     // the address's extension when it holds ".jpg" in any case, else ".jpg"
  jpgOrGifExactly,  // the address's extension when the address ends in ".jpg" or ".gif" exactly, else ".jpg"
  asFound,          // the address's extension, whatever it is
  alwaysJpg,
};

// Which address is fetched for a listed one.
enum class FetchRule {
  fixUp,            // "https:" in front unless the address starts with "http"
  asListed,         // the address exactly as listed
  withHttpsPrefix,  // "https:" in front, always
};

// One picture worker: where it writes, what it reads, and how it names and
// fetches a file.
struct PictureRule {
  std::string_view subFolder;
  TextList ItemTask::*list = nullptr;
  Naming naming = Naming::number;
  ExtensionRule extension = ExtensionRule::alwaysJpg;
  FetchRule fetch = FetchRule::asListed;
  // For lists that hold file names only: the address an entry stands for.
  // Null when the entries are addresses.
  Text (*listedAddress)(const ItemTask& task, const Text& entry) = nullptr;
};

struct Platform {
  std::string_view name;
  // Whether the link belongs to the platform.
  bool (*claims)(std::string_view link) = nullptr;
  // The identifier and canonical address of a claimed link.
  ItemLink (*itemLink)(std::string_view link) = nullptr;
  ItemAnalyser analyse;
  PageCharset pageCharset = PageCharset::gbk;
  // The item page's bytes as the text its analyser cuts.
  Text (*readPage)(const Bytes& page) = nullptr;
  Alternates alternates{};
  PageSigns signs{};
  // Whether its pages list the product's attributes; the attribute text
  // file then has lines of them to hold.
  bool listsAttributes = true;
  // The picture workers of each box, started in this order.
  std::vector<PictureRule> mainImages;       // "主图"
  std::vector<PictureRule> attributeImages;  // "宝贝属性图"
  std::vector<PictureRule> detailImages;     // "宝贝详情图"
  // The hosts the platform's pages, services and pictures come from.
  std::vector<std::string_view> hosts;
  // A link as a seller pastes it, for the table's own tests.
  std::string_view exampleLink;
};

using PlatformTable = std::vector<Platform>;

}  // namespace ganvor
