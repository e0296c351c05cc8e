// What the analysers share: the first step with the item page, and collecting
// pieces while the window keeps answering.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "pipeline/item_pipeline.h"
#include "pipeline/responsive.h"
#include "text/text.h"

namespace ganvor {

// collectBetween that lets the window process its pending events between
// pieces, so it paints and meets a second click with the busy message.
int collectResponsively(ItemPipeline& pipeline, std::string_view text, std::string_view startMarker,
                        std::string_view endMarker, TextList& list);

// The attribute lines of an attribute list, one per list item: by the first
// pattern, which takes one line per list item as long as no two items share
// a line of the page and each carries its title first; when that misses an
// item, by the platform's alternates.
void collectAttributeLines(ItemPipeline& pipeline, std::string_view list, TextList& lines);

// Drops the spacer pictures that descriptions lay out with.
void dropSpacers(TextList& detailImages);

// What a page can mean by a field. A name (a title, a shop, a variant) reads
// as something, holds no markup and is not longer than a name can be; an
// address holds no quote, bracket or white space.
bool plausibleName(std::string_view text);
bool plausibleAddress(std::string_view text);
// Lists of them: not empty, and every entry one.
bool plausibleNames(const TextList& list);
bool plausibleAddresses(const TextList& list);

// The value the first markers cut from the text, when plausible; else the
// first plausible value of the platform's alternates for the field, tried
// in order. When none is plausible, the first value stays.
Text orAlternate(ItemPipeline& pipeline, PageField field, std::string_view text, Text value,
                 bool (*plausible)(std::string_view));

// The same for a list: it is replaced by the first list of the alternates
// that is plausible, and stays as it is when none is. Values from the page's
// data need only read as something.
void orAlternates(ItemPipeline& pipeline, PageField field, std::string_view text, TextList& list,
                  const std::function<bool(const TextList&)>& plausible);

// A request to a description service: a GET, or a POST of the query.
struct DescriptionRequest {
  Text address{};
  std::optional<Text> postQuery{};
};

// What each description service answers, as a text, the services all asked
// at once while the window keeps answering. The first ask starts the
// pictures the record names so far, so an analyser collects the main and
// variant pictures before it asks a description service. Only an answer
// that came whole with success is read: a failed one gives nothing, and the
// pipeline counts it as failed with its reason, in the order asked.
std::vector<Text> descriptionTexts(ItemPipeline& pipeline, const std::vector<DescriptionRequest>& requests);
// The same for one service.
Text descriptionText(ItemPipeline& pipeline, const DescriptionRequest& request);

// The preview of the item: the fetched bytes, shown once they have come
// while the analysis goes on, or nothing when there is no address. A
// picture, so it comes through the connection pool, and the item's pictures
// find its connection open.
void showPreviewOf(ItemPipeline& pipeline, std::string_view address);

}  // namespace ganvor
