/*
 * Cuts an item's fields from its page: first with a guess, then with the platform's alternates for
 * that field. It also fetches description services while the window keeps processing events.
 * orAlternate and orAlternates keep a value that passes its plausibility check; otherwise they try
 * the platform's alternates for the field in order, and the first alternate that passes wins.
 * collectOnce runs one alternate: it either reads the page's data, or narrows the text to a block
 * and then collects by markers or by a regex. descriptionTexts starts every request before it
 * waits on any, and reads the answers in request order.
 */
#include "platforms/page_cutting.h"

#include <algorithm>

#include "regex/regex_matcher.h"
#include "text/cp936_literal.h"
#include "text/extraction.h"
#include "text/references.h"
#include "web/connection_pool.h"
#include "web/fetch.h"
#include "web/web_request.h"

namespace ganvor {
namespace {

using namespace literals;

// Longer than any title a platform lets a seller give, shop names included.
constexpr std::size_t kLongestName = 300;

// Gives a reference to a function-local static empty vector when the platform has no alternates
// for the field, so callers can loop over the result without a check.
const std::vector<AlternateCut>& alternatesOf(ItemPipeline& pipeline, PageField field) {
  static const std::vector<AlternateCut> none;
  const Alternates& alternates = pipeline.platform().alternates;
  auto found = alternates.find(field);
  return found == alternates.end() ? none : found->second;
}

// Every value the cut finds in the text, or in the page's data, in order.
void collectOnce(ItemPipeline& pipeline, const AlternateCut& cut, std::string_view text, TextList& found) {
  // A cut that names a data block reads only from the page's data; its block markers, start and
  // end markers and pattern are not used.
  if (cut.data.block) {
    found = pipeline.pageData().values(cut.data);
    return;
  }
  Text block;
  // The block is kept in a local so that text can view into it; narrowing to the block happens
  // before markers or pattern run, and an empty blockStart searches the whole text.
  if (!cut.blockStart.empty()) text = block = textBetween(text, cut.blockStart, cut.blockEnd);
  // An empty pattern selects marker cutting between start and end; otherwise each regex capture
  // becomes an entry.
  if (cut.pattern.empty()) {
    collectResponsively(pipeline, text, cut.start, cut.end, found);
  } else {
    regexCollect(text, cut.pattern, found);
  }
}

// A value of the page's data is the page's own text, never a cut that ran
// on into markup, so it only has to read as something: a title may quote.
bool readAsSomething(const TextList& values) {
  // An empty list never passes, so a data path that matches nothing falls through to the next
  // alternate.
  return values.count() > 0 &&
         std::ranges::all_of(values, [](const Text& value) { return !textAsRead(value).empty(); });
}

FetchResponse answerOf(const DescriptionRequest& request) {
  // Without a post query the address goes to the plain fetch; with one, a POST carries the query
  // text as its body.
  if (!request.postQuery) return fetchResponse(request.address);
  WebRequestOptions options;
  options.method = HttpMethod::post;
  options.postText = *request.postQuery;
  return webResponse(request.address, options);
}

}  // namespace

int collectResponsively(ItemPipeline& pipeline, std::string_view text, std::string_view startMarker,
                        std::string_view endMarker, TextList& list) {
  CollectOptions options;
  // The callback runs between pieces and holds the pipeline by reference, so the window keeps
  // answering during a long cut.
  options.betweenPieces = [&pipeline] { pipeline.keepAnswering(); };
  return collectBetween(text, startMarker, endMarker, list, options);
}

void collectAttributeLines(ItemPipeline& pipeline, std::string_view list, TextList& lines) {
  regexCollect(list, "<li title=#引号.*#引号>(.*)</li>"_cp936, lines);
  TextList items;
  // Counts every opening li tag followed by white space or ">", to learn how many lines the list
  // should give.
  regexCollect(list, "(<li[\\s>])", items);
  int itemCount = items.count();
  // The first pass stands only with at least one line per list item: 5 items and 4 lines goes to
  // the alternates, and so does a list with no items.
  orAlternates(pipeline, PageField::attributeLines, list, lines,
               [itemCount](const TextList& found) { return found.count() > 0 && found.count() >= itemCount; });
}

void dropSpacers(TextList& detailImages) {
  TextList kept;
  for (const Text& address : detailImages) {
    // Compares the last 13 characters, the length of "spaceball.gif", so a spacer is dropped
    // whatever folder holds it, while the order of the kept addresses is unchanged.
    if (rightText(address, 13) != "spaceball.gif") kept.append(address);
  }
  detailImages = kept;
}

// A name that reads as nothing, such as "&nbsp;", names nothing either.
bool plausibleName(std::string_view text) {
  // Rejects text longer than kLongestName, any angle bracket, double quote or line break, and any
  // "{{".
  return !textAsRead(text).empty() && text.size() <= kLongestName &&
         text.find_first_of("<>\"\r\n") == std::string_view::npos && text.find("{{") == std::string_view::npos;
}

bool plausibleAddress(std::string_view text) {
  // Only emptiness and the forbidden characters are checked, so a scheme-less "//host/a.jpg"
  // passes.
  return !text.empty() && text.find_first_of("<>\"' \t\r\n") == std::string_view::npos;
}

bool plausibleNames(const TextList& list) {
  return list.count() > 0 && std::ranges::all_of(list, [](const Text& name) { return plausibleName(name); });
}

bool plausibleAddresses(const TextList& list) {
  return list.count() > 0 && std::ranges::all_of(list, [](const Text& address) { return plausibleAddress(address); });
}

Text orAlternate(ItemPipeline& pipeline, PageField field, std::string_view text, Text value,
                 bool (*plausible)(std::string_view)) {
  // A plausible first value returns at once and no alternate is run.
  if (plausible(value)) return value;
  TextList found;
  // Only list.at(1), the entry the result takes, is checked.
  orAlternates(pipeline, field, text, found,
               [plausible](const TextList& list) { return list.count() > 0 && plausible(list.at(1)); });
  // When no alternate passes, found stays empty and the original value comes back even though it
  // failed its check.
  return found.count() > 0 ? found.at(1) : value;
}

void orAlternates(ItemPipeline& pipeline, PageField field, std::string_view text, TextList& list,
                  const std::function<bool(const TextList&)>& plausible) {
  if (plausible(list)) return;
  for (const AlternateCut& cut : alternatesOf(pipeline, field)) {
    TextList found;
    collectOnce(pipeline, cut, text, found);
    // Data-block cuts are judged by readAsSomething instead of the caller's check, so a title from
    // the page's data may hold a quote that plausibleName would reject.
    if (cut.data.block ? readAsSomething(found) : plausible(found)) {
      list = found;
      return;
    }
  }
}

std::vector<Text> descriptionTexts(ItemPipeline& pipeline, const std::vector<DescriptionRequest>& requests) {
  // The pictures named so far start before any description request, so they download while the
  // services answer.
  pipeline.startPicturesEarly();
  std::vector<std::future<FetchResponse>> answers;
  for (const DescriptionRequest& request : requests) {
    // Each request is started before any answer is awaited, so all services are asked at once.
    answers.push_back(fetchOnItsWay([&request] { return answerOf(request); }));
  }
  std::vector<Text> texts;
  for (std::size_t i = 0; i < requests.size(); ++i) {
    // Awaiting in request order keeps texts[i] with requests[i].
    FetchResponse response = awaitResponsively(pipeline, answers[i]);
    if (!response.succeeded()) pipeline.descriptionFailed(requests[i].address, response);
    // A failed answer leaves an empty text in its slot rather than dropping it, which keeps the
    // positions aligned for callers that index by request.
    texts.push_back(response.succeeded() ? bytesToText(response.body) : Text());
  }
  return texts;
}

Text descriptionText(ItemPipeline& pipeline, const DescriptionRequest& request) {
  // One request gives exactly one text, so front() is its answer.
  return descriptionTexts(pipeline, {request}).front();
}

void showPreviewOf(ItemPipeline& pipeline, std::string_view address) {
  if (address.empty()) {
    // An empty address clears the preview with empty bytes instead of fetching.
    pipeline.window().showPreview(Bytes());
    return;
  }
  // The fetch is capped at kMaxPictureBytes and handed to the pipeline, which shows it when it
  // arrives; this call returns without waiting.
  pipeline.showPreviewWhenItComes(fetchInPool(address, {kMaxPictureBytes}));
}

}  // namespace ganvor
