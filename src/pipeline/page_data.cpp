#include "pipeline/page_data.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "os/codepage.h"

namespace ganvor {

// Objects keep their keys in the page's order, so lists come as they stand.
using Json = nlohmann::ordered_json;

struct PageData::Block {
  std::optional<Json> data;
};

namespace {

// What one block may cost: the text read for it, and the values it holds.
// A shop's data block is a few hundred kilobytes; one past either bound is
// not read at all.
constexpr std::size_t kMaxBlockBytes = std::size_t{32} << 20;
constexpr std::size_t kMaxBlockValues = std::size_t{4} << 20;

using Steps = std::vector<std::string_view>;

Steps stepsOf(std::string_view path) {
  Steps steps;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    if (slash != 0) steps.push_back(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return steps;
}

// Builds the block's tree as the parser reads it. The ordered object looks
// a key up by walking its earlier keys, so a block of a million keys would
// take hours through it; here each key is checked against an index of its
// object's keys while that object is open. A key given twice keeps its
// first place and its last value, as the ordered object itself keeps it.
class BlockBuilder : public nlohmann::json_sax<Json> {
 public:
  explicit BlockBuilder(Json& root) : root_(root) {}

  bool null() override { return add(nullptr); }
  bool boolean(bool value) override { return add(value); }
  bool number_integer(number_integer_t value) override { return add(value); }
  bool number_unsigned(number_unsigned_t value) override { return add(value); }
  bool number_float(number_float_t value, const string_t&) override { return add(value); }
  bool string(string_t& value) override { return add(std::move(value)); }
  bool binary(binary_t& value) override { return add(Json::binary(std::move(value))); }
  bool start_object(std::size_t) override { return open(Json::object()); }
  bool key(string_t& name) override {
    key_ = std::move(name);
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(Json::array()); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  struct Open {
    Json* node;
    std::unordered_map<std::string, std::size_t> keys;  // objects only: each key's place
  };

  // Where the next value goes: the root, the end of the open array, or the
  // open object's place for the key just read.
  Json* place() {
    if (open_.empty()) return &root_;
    Open& parent = open_.back();
    if (parent.node->is_array()) {
      parent.node->get_ref<Json::array_t&>().emplace_back();
      return &parent.node->back();
    }
    // The object's entries as they stand, without its own look-ups.
    Json::object_t::Container& entries = parent.node->get_ref<Json::object_t&>();
    auto [known, added] = parent.keys.try_emplace(key_, entries.size());
    if (added) entries.emplace_back(key_, nullptr);
    return &entries[known->second].second;
  }

  bool add(Json value) {
    if (++values_ > kMaxBlockValues) return false;
    *place() = std::move(value);
    return true;
  }

  bool open(Json container) {
    if (++values_ > kMaxBlockValues) return false;
    Json* node = place();
    *node = std::move(container);
    open_.push_back({node, {}});
    return true;
  }

  bool close() {
    open_.pop_back();
    return true;
  }

  Json& root_;
  std::vector<Open> open_;
  string_t key_;
  std::size_t values_ = 0;
};

// The part under the root of the value that follows the block's opening in
// the script that names it, parsed up to its own end, whatever the script
// does after it.
std::optional<Json> readBlock(std::string_view page, const DataBlock& where) {
  std::size_t named = page.find(where.script);
  if (named == std::string_view::npos) return std::nullopt;
  std::size_t scriptStart = page.rfind("<script", named);
  std::size_t scriptEnd = page.find("</script", named);
  if (scriptStart == std::string_view::npos) scriptStart = 0;
  std::string_view script = page.substr(scriptStart, scriptEnd - scriptStart);
  std::size_t value = script.find(where.value);
  if (value == std::string_view::npos) return std::nullopt;
  Json data;
  try {
    std::string utf8 = os::localToUtf8(script.substr(value + where.value.size(), kMaxBlockBytes));
    BlockBuilder builder(data);
    if (!Json::sax_parse(utf8, &builder, Json::input_format_t::json, false)) return std::nullopt;
  } catch (const std::exception&) {  // out of memory, as a block that does not parse
    return std::nullopt;
  }
  for (std::string_view key : stepsOf(where.root)) {
    if (!data.is_object() || !data.contains(key)) return std::nullopt;
    Json part = std::move(data.at(key));
    data = std::move(part);
  }
  return data;
}

bool isIndex(std::string_view step) {
  return !step.empty() && step.find_first_not_of("0123456789") == std::string_view::npos;
}

bool holdsNonEmpty(const Json& node, std::string_view key) {
  if (!node.is_object() || !node.contains(key)) return false;
  const Json& value = node.at(key);
  return !value.is_null() && !(value.is_string() && value.get_ref<const std::string&>().empty());
}

// The first object, in the page's order and at any depth, that holds the key.
const Json* firstHolding(const Json& root, std::string_view key) {
  std::vector<const Json*> pending{&root};
  while (!pending.empty()) {
    const Json* node = pending.back();
    pending.pop_back();
    if (node->is_object() && node->contains(key)) return node;
    if (node->is_structured()) {
      for (auto child = node->rbegin(); child != node->rend(); ++child) pending.push_back(&*child);
    }
  }
  return nullptr;
}

// Every node the steps reach from the node, in the page's order.
void walk(const Json& node, const Steps& steps, std::size_t next, std::vector<const Json*>& reached) {
  if (next == steps.size()) {
    reached.push_back(&node);
    return;
  }
  std::string_view step = steps[next];
  if (step == "**") {
    if (next + 1 == steps.size()) return;
    if (const Json* holder = firstHolding(node, steps[next + 1])) walk(*holder, steps, next + 1, reached);
  } else if (step.starts_with("*")) {
    std::string_view needed = step.size() > 3 ? step.substr(2, step.size() - 3) : std::string_view();
    if (!node.is_array()) return;
    for (const Json& element : node) {
      if (needed.empty() || holdsNonEmpty(element, needed)) walk(element, steps, next + 1, reached);
    }
  } else if (node.is_array() && isIndex(step)) {
    std::size_t index = std::stoul(std::string(step));
    if (index < node.size()) walk(node[index], steps, next + 1, reached);
  } else if (node.is_object() && node.contains(step)) {
    walk(node.at(step), steps, next + 1, reached);
  }
}

// A value as the seller reads it, or nothing for a value that is no text.
std::optional<Text> textOf(const Json& value) {
  if (value.is_string()) return os::utf8ToLocal(value.get_ref<const std::string&>());
  if (value.is_number_integer()) return value.dump();
  if (!value.is_array() || value.empty()) return std::nullopt;
  Text joined;
  for (const Json& part : value) {
    if (!part.is_string()) return std::nullopt;
    if (!joined.empty()) joined += ' ';
    joined += os::utf8ToLocal(part.get_ref<const std::string&>());
  }
  return joined;
}

std::optional<Text> lineOf(const Json& object, const DataCut& cut) {
  if (!object.is_object() || !object.contains(cut.lineName) || !object.contains(cut.lineValue)) return std::nullopt;
  std::optional<Text> name = textOf(object.at(cut.lineName));
  std::optional<Text> value = textOf(object.at(cut.lineValue));
  if (!name || !value) return std::nullopt;
  return joinText({*name, ": ", *value});
}

}  // namespace

PageData::PageData() = default;
PageData::PageData(std::string_view page) : page_(page) {}
PageData::~PageData() = default;
PageData::PageData(PageData&&) noexcept = default;
PageData& PageData::operator=(PageData&&) noexcept = default;

const PageData::Block& PageData::block(const DataBlock& where) {
  std::unique_ptr<Block>& known = blocks_[&where];
  if (!known) known = std::make_unique<Block>(Block{readBlock(page_, where)});
  return *known;
}

TextList PageData::values(const DataCut& cut) {
  TextList found;
  const Block& data = block(*cut.block);
  if (!data.data) return found;
  std::vector<const Json*> reached;
  walk(*data.data, stepsOf(cut.path), 0, reached);
  for (const Json* node : reached) {
    std::optional<Text> value = cut.lineValue.empty() ? textOf(*node) : lineOf(*node, cut);
    if (value) found.append(*value);
  }
  return found;
}

}  // namespace ganvor
