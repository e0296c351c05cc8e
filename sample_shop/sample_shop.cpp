/*
 * Runs the sample shop: an HTTP and an HTTPS test server that pass every GET and POST to answer,
 * and, when network conditions are set, a delaying relay in front of each. answer sorts requests
 * by Host header and path into the notice page, fault pictures, drawn pictures and store pictures
 * on the image host, and sends everything else to samplePage. Pictures are drawn on first request
 * and cached in pictures_ under picturesLock_, which also guards the notice body. webSettings
 * gives the connect-to entries and the authority file that route the named hosts to these local
 * ports.
 */
#include "sample_shop.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "ganvor/endpoints.h"
#include "pictures.h"
#include "platforms/platform_table.h"

namespace ganvor::sample {
namespace {

// Lower-cases byte by byte through unsigned char, so bytes above 127 are valid input for tolower.
std::string lowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// "https://host/path" cut into its host and its path.
std::pair<std::string, std::string> hostAndPath(std::string_view address) {
  std::string rest(address.substr(address.find("//") + 2));
  std::size_t slash = rest.find('/');
  return {rest.substr(0, slash), slash == std::string::npos ? "/" : rest.substr(slash)};
}

std::string hostOf(const httplib::Request& request) {
  std::string host = request.get_header_value("Host");
  // Drops any port: "shop:443" gives "shop".
  return host.substr(0, host.find(':'));
}

// Pictures named "big-..." are noise of about 100 KB; the rest are small drawings.
PictureSpec specFor(const std::string& name) {
  PictureSpec spec;
  // The seed is the name's std::hash, so one name draws the same picture throughout a run.
  spec.seed = static_cast<std::uint32_t>(std::hash<std::string>{}(name));
  if (name.starts_with("big-")) {
    // 330 by 330 pixels of noise is 326,700 raw bytes, which noise keeps from compressing much.
    spec.width = spec.height = 330;
    spec.noisy = true;
  }
  return spec;
}

void sendBroken(httplib::Response& response, const std::string& body, std::size_t breaksAfter,
                const std::string& type) {
  // Announces the full length, writes only breaksAfter bytes on the first call and returns false
  // on any later call, so the body ends short of its length.
  response.set_content_provider(body.size(), type,
                                [body, breaksAfter](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                  if (offset > 0) return false;
                                  sink.write(body.data(), breaksAfter);
                                  return true;
                                });
}

// A body without a length, in pieces, that ends with the connection closed:
// after TLS's close_notify, or without it, as many servers close.
void sendToTheClose(httplib::Response& response, std::string body, const std::string& type, bool notified) {
  // With no length announced, the body goes out 1000 bytes per call for as long as the provider
  // keeps going.
  response.set_content_provider(type, [body = std::move(body), notified](std::size_t offset, httplib::DataSink& sink) {
    if (offset < body.size())
      return sink.write(body.data() + offset, std::min<std::size_t>(1000, body.size() - offset));
    if (notified) sink.done();
    return notified;  // a provider that gives up has the server close at once
  });
}

// A gigabyte of picture, sent as fast as the client takes it, with its length
// announced or without.
void sendHuge(httplib::Response& response, bool announced) {
  constexpr std::size_t kHugeBytes = std::size_t{1} << 30;
  static const std::string piece(1 << 16, 'h');
  if (announced) {
    // Announces 1 << 30 bytes and writes the same 65,536-byte piece on every call, whatever the
    // offset.
    response.set_content_provider(kHugeBytes, "image/jpeg", [](std::size_t, std::size_t, httplib::DataSink& sink) {
      return sink.write(piece.data(), piece.size());
    });
    return;
  }
  response.set_content_provider("image/jpeg", [](std::size_t offset, httplib::DataSink& sink) {
    // Without a length, pieces go out until the offset reaches the gigabyte, and then done ends
    // the body.
    if (offset >= kHugeBytes) sink.done();
    return offset >= kHugeBytes || sink.write(piece.data(), piece.size());
  });
}

}  // namespace

// https_ takes a certificate that authority_ issues for every shop host, so this relies on
// authority_ being built first.
SampleShop::SampleShop(testing::NetworkConditions conditions) : https_(authority_.issue(hosts(), "sample-shop")) {
  for (testing::TestServer* server : {&http_, &https_}) {
    auto handler = [this](const httplib::Request& request, httplib::Response& response) { answer(request, response); };
    // One catch-all route per method, because answer sorts the requests itself.
    server->routes().Get(".*", handler);
    server->routes().Post(".*", handler);
    server->start();
  }
  // Relays exist only when some condition is set; otherwise clients reach the servers directly.
  if (conditions.any()) {
    httpRelay_ = std::make_unique<testing::DelayingRelay>(http_.port(), conditions);
    httpsRelay_ = std::make_unique<testing::DelayingRelay>(https_.port(), conditions);
  }
}

// Every host of every platform in platformTable, plus the description host and the notice page's
// host; duplicates are kept.
std::vector<std::string> SampleShop::hosts() {
  std::vector<std::string> names;
  for (const Platform& platform : platformTable())
    names.insert(names.end(), platform.hosts.begin(), platform.hosts.end());
  names.emplace_back("desc.alicdn.com");
  names.push_back(hostAndPath(endpoints::noticePageAddress).first);
  return names;
}

WebSettings SampleShop::webSettings() const {
  WebSettings settings;
  for (const std::string& host : hosts()) {
    settings.connectTo.push_back(host +
                                 ":80:127.0.0.1:" + std::to_string(httpRelay_ ? httpRelay_->port() : http_.port()));
    settings.connectTo.push_back(host +
                                 ":443:127.0.0.1:" + std::to_string(httpsRelay_ ? httpsRelay_->port() : https_.port()));
  }
  settings.certificateAuthorityFile = authority_.certificateFile().string();
  return settings;
}

void SampleShop::setNoticePage(std::string body) {
  // The notice body shares picturesLock_ with the picture cache, and answer reads it under the
  // same lock.
  std::lock_guard lock(picturesLock_);
  noticePage_ = std::move(body);
}

std::size_t SampleShop::requestsFor(const std::string& target) const {
  std::size_t count = 0;
  for (const testing::TestServer* server : {&http_, &https_}) {
    // Counts exact matches of the whole target, query included, on both servers.
    count +=
        static_cast<std::size_t>(std::ranges::count(server->requests(), target, &testing::RecordedRequest::target));
  }
  return count;
}

std::string SampleShop::picture(const std::string& name) {
  std::lock_guard lock(picturesLock_);
  // try_emplace adds an empty entry only for a new name; the picture is drawn with the lock held,
  // so concurrent first requests draw it once.
  auto [entry, added] = pictures_.try_emplace(name);
  if (added) {
    std::string kind = lowerCase(name);
    PictureSpec spec = specFor(name);
    // The format follows ".png" or ".gif" anywhere in the lower-cased name, and is JPEG otherwise:
    // "A.PNG" gives PNG and "x.webp" gives JPEG.
    entry->second = kind.find(".png") != std::string::npos   ? pngPicture(spec)
                    : kind.find(".gif") != std::string::npos ? gifPicture(spec)
                                                             : jpegPicture(spec);
  }
  // Returns a copy, so callers never hold the cache entry once the lock is released.
  return entry->second;
}

void SampleShop::answer(const httplib::Request& request, httplib::Response& response) {
  std::string host = hostOf(request);
  // For POST the query is the request body; for GET it is the part of the target after the path.
  std::string query = request.method == "POST" ? request.body : request.target.substr(request.path.size());
  if (query.starts_with("?")) query.erase(0, 1);

  auto [noticeHost, noticePath] = hostAndPath(endpoints::noticePageAddress);
  if (host == noticeHost && request.path == noticePath) {
    std::lock_guard lock(picturesLock_);
    response.set_content(noticePage_, "text/html; charset=utf-8");
    return;
  }
  const std::string samplePrefix = "/sample/";
  const std::string storePrefix = "/imgextra/i1/";
  if (host == endpoints::taobaoImageHost && request.path.starts_with(samplePrefix + "fault/")) {
    // samplePrefix.size() + 6 skips "/sample/fault/"; an unknown fault name falls through to the
    // 404 at the end.
    if (answerFault(request.path.substr(samplePrefix.size() + 6), response)) return;
  } else if (host == endpoints::taobaoImageHost && request.path.starts_with(samplePrefix)) {
    response.set_content(picture(request.path.substr(samplePrefix.size())), "image/jpeg");
    return;
  } else if (host == endpoints::taobaoImageHost && request.path.starts_with(storePrefix)) {
    std::string file = request.path.substr(request.path.rfind('/') + 1);
    response.set_content(picture(file.substr(2)), "image/jpeg");  // the store's names begin with "TB"
    return;
  } else if (std::optional<Page> page =
                 samplePage(request.method, host + request.path + (query.empty() ? "" : "?" + query),
                            request.get_header_value("Cookie"))) {
    if (!page->redirectTo.empty()) {
      response.set_redirect(page->redirectTo);
    } else if (page->breaksAfter > 0) {
      sendBroken(response, page->body, page->breaksAfter, page->contentType);
    } else if (page->endsAtClose) {
      sendToTheClose(response, page->body, page->contentType, false);
    } else {
      response.set_content(page->body, page->contentType);
    }
    return;
  }
  // Anything unmatched gets a small 404 HTML page.
  response.status = 404;
  response.set_content("<html><body>404 Not Found</body></html>", "text/html");
}

// Returns true when fault names a known fault and the response is set; false sends the caller on
// to its 404.
bool SampleShop::answerFault(const std::string& fault, httplib::Response& response) {
  if (fault == "404.jpg" || fault == "500.jpg") {
    response.status = fault == "404.jpg" ? 404 : 500;
    // An error page with a picture of its own, as real ones have: never an item's picture.
    response.set_content("<html><body><img src=\"//img.alicdn.com/sample/error-page.jpg\"> error page</body></html>",
                         "text/html");
  } else if (fault == "cut.jpg") {
    // Sends 400 bytes of a JPEG whose full length is announced.
    sendBroken(response, picture("cut.jpg"), 400, "image/jpeg");
  } else if (fault == "redirect.jpg") {
    // Redirects to a drawn picture on the same host, so following the redirect succeeds.
    response.set_redirect("/sample/redirected.jpg");
  } else if (fault == "unsized.jpg" || fault == "unnotified.jpg") {
    // unsized.jpg ends with close_notify and unnotified.jpg ends without it.
    sendToTheClose(response, picture(fault), "image/jpeg", fault == "unsized.jpg");
  } else if (fault == "huge.jpg" || fault == "huge-unsized.jpg") {
    sendHuge(response, fault == "huge.jpg");
  } else if (fault == "slow.jpg") {
    std::this_thread::sleep_for(std::chrono::seconds(2));  // long enough for every picture after it to start
    response.set_content(picture("slow.jpg"), "image/jpeg");
  } else if (fault == "stall.jpg") {
    // Announces 4 bytes and writes them only after the sleep.
    response.set_content_provider(4, "image/jpeg", [](std::size_t, std::size_t, httplib::DataSink& sink) {
      std::this_thread::sleep_for(std::chrono::seconds(3));  // longer than the tests' stall limit
      sink.write("late", 4);
      return true;
    });
  } else {
    return false;
  }
  return true;
}

SampleShop& sharedSampleShop() {
  // One shop per process, built on the first call.
  static SampleShop shop;
  return shop;
}

}  // namespace ganvor::sample
