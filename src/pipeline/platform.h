// What the pipeline knows of a shop platform: which links it claims, how it
// forms the item's identifier and canonical address, which analyser cuts its
// item page, and how the pictures of each ticked box are named and fetched.
// The platforms themselves stand in src/platforms, one file each, gathered in
// one table; nothing in the pipeline names one.
#pragma once

#include <functional>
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

// Analyses the item page at the canonical address, fills the record, adds
// the row and starts the downloads.
using ItemAnalyser = std::function<void(ItemPipeline& pipeline, const Text& itemAddress)>;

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
  fixUp,           // "http:" in front unless the address starts with "http"
  asListed,        // the address exactly as listed
  withHttpPrefix,  // "http:" in front, always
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
