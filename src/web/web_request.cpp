/*
 * Sends one browser-like HTTP request through a Transfer on libcurl and reports what came back.
 * webResponse takes the handle of the caller's HttpRequestObject, or a fresh one if there is none,
 * and sets timeouts, proxy, address, HTTP/1.1, redirects, headers, verb and body in turn. It then
 * performs the transfer and writes status, header lines and Set-Cookie pairs into the WebExchange,
 * merging those cookies into the jar. The header text is completed in place before it is sent, so
 * the caller sees the defaults that went out.
 */
#include "web/web_request.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "web/plain_get.h"
#include "web/transfer.h"

namespace ganvor {
namespace {

// Used when timeoutSeconds is 0 or any negative value other than -1.
constexpr std::chrono::seconds kDefaultTimeout{15};

// Appends the default headers the caller's text lacks; the tests are exact,
// so "accept:" in lower case does not count as an Accept line.
void completeHeaderText(Text& headerText, std::string_view address) {
  // An empty text starts with Accept and no leading CR LF; every later line brings its own "\r\n",
  // so the text never starts with a blank line.
  if (headerText.empty()) {
    headerText = "Accept: */*";
  } else if (findText(headerText, "Accept:") == -1) {
    headerText += "\r\nAccept: */*";
  }
  // The Referer is the address exactly as the caller passed it, fragment included.
  if (findText(headerText, "Referer:") == -1) headerText += joinText({"\r\nReferer: ", address});
  if (findText(headerText, "Accept-Language:") == -1) headerText += "\r\nAccept-Language: zh-cn";
  if (findText(headerText, "User-Agent:") == -1) {
    headerText += "\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";
  }
  if (findText(headerText, "Content-Type:") == -1) {
    headerText += "\r\nContent-Type: application/x-www-form-urlencoded";
  }
}

// One header line as name and value, each trimmed; a line without ":" gives
// an empty name, which sets nothing.
void addHeaderLine(web_detail::Transfer& transfer, std::string_view line) {
  int colon = findText(line, ":");
  if (colon == -1) return;
  Text name = trimSpaces(leftText(line, colon - 1));
  if (name.empty()) return;
  // The name and value are joined again with a single ": ", so " Accept :  text/html " is sent as
  // "Accept: text/html".
  transfer.addHeader(joinText({name, ": ", trimSpaces(midText(line, colon + 1, textLength(line)))}));
}

void setHeaders(web_detail::Transfer& transfer, const WebExchange& exchange) {
  if (!exchange.cookieJar.empty()) {
    transfer.addHeader(joinText({"Cookie: ", exchange.cookieJar}));
    transfer.withoutLoginCookies();  // one Cookie header, the caller's
  }
  // A text without CR LF splits into itself: one line.
  for (const Text& line : splitText(exchange.headerText, "\r\n")) {
    if (!line.empty()) addHeaderLine(transfer, line);
  }
  // With an empty value, libcurl drops the Expect: 100-continue it would otherwise add to a large
  // body.
  transfer.addHeader("Expect:");  // the request sends its body at once, as a browser does
}

void setTimeouts(web_detail::Transfer& transfer, int timeoutSeconds) {
  if (timeoutSeconds == -1) return;  // the session's own
  std::chrono::seconds timeout = timeoutSeconds >= 1 ? std::chrono::seconds(timeoutSeconds) : kDefaultTimeout;
  // The same span is used for connecting and for a stalled transfer, so 30 means 30 seconds for
  // each.
  transfer.setTimeouts(timeout, timeout);
}

void setProxy(web_detail::Transfer& transfer, const WebRequestOptions& options) {
  CURL* handle = transfer.handle();
  if (options.proxy.empty()) return;
  curl_easy_setopt(handle, CURLOPT_PROXY, options.proxy.c_str());
  // Without a proxy, the user and password are ignored, even when credentialsFor is server.
  if (options.proxyUser.empty()) return;
  bool forProxy = options.credentialsFor == CredentialsFor::proxy;
  // With CredentialsFor::server, the same user and password log in to the server and not to the
  // proxy. The password is set even when it is empty.
  curl_easy_setopt(handle, forProxy ? CURLOPT_PROXYUSERNAME : CURLOPT_USERNAME, options.proxyUser.c_str());
  curl_easy_setopt(handle, forProxy ? CURLOPT_PROXYPASSWORD : CURLOPT_PASSWORD, options.proxyPassword.c_str());
}

// The verb from the method (any value but post and head is GET) and the body:
// the bytes when there are any, else the text.
void setVerbAndBody(web_detail::Transfer& transfer, const WebRequestOptions& options) {
  CURL* handle = transfer.handle();
  std::string_view body =
      options.postBytes.empty()
          ? std::string_view(options.postText)
          : std::string_view(reinterpret_cast<const char*>(options.postBytes.data()), options.postBytes.size());
  if (options.method == HttpMethod::head) {
    // HEAD ignores any body the options carry.
    curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
    return;
  }
  if (options.method != HttpMethod::post && body.empty()) return;  // a plain GET
  // The size must be set before COPYPOSTFIELDS, so that libcurl copies exactly that many bytes and
  // bytes holding zeros survive. The copy also frees the body from the lifetime of options.
  curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(handle, CURLOPT_COPYPOSTFIELDS, body.data());
  // Setting post fields makes libcurl send POST; overriding only the method word gives a GET that
  // carries a body.
  if (options.method != HttpMethod::post) curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, "GET");
}

Text allHeaders(const std::vector<std::string>& lines) {
  Text headers;
  // Every line ends in CR LF, the last one included.
  for (const std::string& line : lines) headers.append(line).append("\r\n");
  return headers;
}

Text cookiesOf(const Text& headersOut) {
  Text cookies;
  for (const Text& line : splitText(headersOut, "\r\n")) {
    // The match is case-sensitive, which works because webResponse has already rewritten every
    // spelling as "Set-Cookie".
    if (findText(line, "Set-Cookie") == -1) continue;
    // "Set-Cookie: a=1; Path=/" gives "a=1"; a line without ";" gives everything after the prefix,
    // which is removed whatever its case.
    Text cookie = findText(line, ";") == -1
                      ? trimSpaces(replaceText(line, "Set-Cookie:", "", 0, kNoLimit, LetterCase::any))
                      : trimSpaces(textBetween(line, "Set-Cookie:", ";"));
    cookies.append(cookie).append("; ");
  }
  // Drops the "; " after the last cookie.
  return leftText(cookies, textLength(cookies) - 2);
}

// The cookie's name: the text before its first "=", or all of it.
Text cookieName(const Text& cookie) {
  int equals = findText(cookie, "=");
  // "sid=a=b" gives "sid".
  return trimSpaces(equals == -1 ? cookie : leftText(cookie, equals - 1));
}

// The cookies joined, each followed by "; ", less the final "; ".
Text joinCookies(const std::vector<Text>& cookies) {
  Text joined;
  for (const Text& cookie : cookies) joined.append(cookie).append("; ");
  return leftText(joined, textLength(joined) - 2);
}

}  // namespace

// The handle may be null if libcurl cannot make one; webResponse then falls back to a handle of
// its own.
HttpRequestObject::HttpRequestObject() : handle_(web_detail::newEasyHandle().release()) {}

// A moved-from object holds null, which curl_easy_cleanup ignores.
HttpRequestObject::~HttpRequestObject() { curl_easy_cleanup(handle_); }

HttpRequestObject::HttpRequestObject(HttpRequestObject&& other) noexcept : handle_(other.handle_) {
  other.handle_ = nullptr;
}

HttpRequestObject& HttpRequestObject::operator=(HttpRequestObject&& other) noexcept {
  // The other object's destructor cleans up the handle this one held before.
  std::swap(handle_, other.handle_);
  return *this;
}

FetchResponse webResponse(std::string_view address, const WebRequestOptions& options, WebExchange& exchange) {
  web_detail::EasyHandle ownHandle;
  CURL* handle = options.requestObject != nullptr ? options.requestObject->handle() : nullptr;
  if (handle == nullptr) {
    ownHandle = web_detail::newEasyHandle();
    handle = ownHandle.get();
  }
  if (handle == nullptr) return web_detail::failedFetch("no transfer to be had", FailureKind::other);

  // The Transfer resets the handle's earlier options, so a kept handle brings along its
  // connections but not the last request's settings.
  web_detail::Transfer transfer(handle);
  setTimeouts(transfer, options.timeoutSeconds);
  setProxy(transfer, options);
  // The outcome is checked only after setup, so the exchange is still filled when the address is
  // unusable.
  bool addressUsable = transfer.setAddress(address);
  curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  transfer.followRedirects(!options.noRedirect);
  completeHeaderText(exchange.headerText, address);
  setHeaders(transfer, exchange);
  setVerbAndBody(transfer, options);

  bool performed = addressUsable && transfer.perform();
  // A failed transfer still counts as answered once a status came back, for example when the body
  // limit or a timeout cut in after the headers.
  bool answered = performed || (addressUsable && transfer.status() != 0);
  exchange.headersOut = answered ? replaceText(allHeaders(transfer.headerLines()), "Set-Cookie", "Set-Cookie", 0,
                                               kNoLimit, LetterCase::any)
                                 : Text();
  exchange.statusOut = answered ? transfer.status() : 0;
  exchange.cookiesOut = cookiesOf(exchange.headersOut);
  // This runs even when nothing was answered, so the jar always loses its spaces. mergeCookies
  // also strips the spaces from cookiesOut, giving "a=1;b=2".
  mergeCookies(exchange.cookieJar, exchange.cookiesOut);
  if (!addressUsable) return web_detail::failedFetch("not an http or https address", FailureKind::unusableAddress);
  FetchResponse response = web_detail::responseOf(transfer, performed);
  // A transfer that ended before any status keeps no partial body.
  if (!answered) response.body.clear();
  return response;
}

Bytes webRequest(std::string_view address, const WebRequestOptions& options, WebExchange& exchange) {
  return webResponse(address, options, exchange).body;
}

Bytes webRequest(std::string_view address, const WebRequestOptions& options) {
  WebExchange exchange;
  return webRequest(address, options, exchange);
}

FetchResponse webResponse(std::string_view address, const WebRequestOptions& options) {
  WebExchange exchange;
  return webResponse(address, options, exchange);
}

void mergeCookies(Text& jar, Text& fresh) {
  jar = removeSpaces(jar);
  fresh = removeSpaces(fresh);
  TextList freshCookies = splitText(fresh, ";");
  // Fresh cookies come first. For a jar of "a=1; b=2" and fresh cookies of "b=3; c=deleted", the
  // list starts as [b=3, c=deleted], a=1 is appended, b=2 is skipped, c=deleted is erased, and the
  // jar becomes "b=3; a=1".
  std::vector<Text> merged(freshCookies.begin(), freshCookies.end());
  for (const Text& old : splitText(jar, ";")) {
    Text name = cookieName(old);
    bool renewed = std::any_of(merged.begin(), merged.end(), [&](const Text& c) { return cookieName(c) == name; });
    if (!renewed) merged.push_back(old);
  }
  // Only a value that is exactly "deleted" at the end counts, as in "sid=deleted".
  std::erase_if(merged, [](const Text& cookie) { return rightText(cookie, 8) == "=deleted"; });

  std::vector<Text> unique;
  // Drops exact repeats and keeps the first, such as one cookie sent twice in the fresh text.
  for (const Text& cookie : splitText(joinCookies(merged), "; ")) {
    if (std::find(unique.begin(), unique.end(), cookie) == unique.end()) unique.push_back(cookie);
  }
  jar = joinCookies(unique);
}

}  // namespace ganvor
