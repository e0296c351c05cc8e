// The browser-like request: any verb, a body, extra headers and a cookie jar,
// with status, headers and cookies coming back beside the body.
#pragma once

#include <string_view>

#include "text/text.h"
#include "web/fetch.h"

namespace ganvor {

// A request object a caller may keep and pass to several requests, so that
// they share its connections.
class HttpRequestObject {
 public:
  HttpRequestObject();
  ~HttpRequestObject();
  HttpRequestObject(HttpRequestObject&&) noexcept;
  HttpRequestObject& operator=(HttpRequestObject&&) noexcept;
  void* handle() const { return handle_; }

 private:
  void* handle_;
};

// The numbers are the request component's own; any other is taken as GET.
enum class HttpMethod { get = 0, post = 1, head = 2 };

// Whose credentials the proxy user and password are.
enum class CredentialsFor { server = 0, proxy = 1 };

struct WebRequestOptions {
  HttpMethod method = HttpMethod::get;
  Text postText;  // the body when postBytes is empty
  bool noRedirect = false;
  Bytes postBytes;
  Text proxy;              // empty: none
  int timeoutSeconds = 0;  // 1 or more: that many seconds; 0: 15 seconds; -1: the session's own
  Text proxyUser;
  Text proxyPassword;
  CredentialsFor credentialsFor = CredentialsFor::proxy;
  HttpRequestObject* requestObject = nullptr;
};

// What a request reads and writes besides its body.
struct WebExchange {
  Text cookieJar;   // in/out: sent as the Cookie header, replaced by the merged cookies
  Text cookiesOut;  // out: the name=value pairs of this response's Set-Cookie lines
  Text headerText;  // in/out: extra request header lines, completed with the default headers
  Text headersOut;  // out: all response header lines
  int statusOut = 0;
};

// Sends the request and returns the response body; empty on failure. The
// certificate of an https server is verified.
Bytes webRequest(std::string_view address, const WebRequestOptions& options, WebExchange& exchange);
Bytes webRequest(std::string_view address, const WebRequestOptions& options = {});

// The same request, answered as a fetch is: the body with the status,
// whether it arrived whole, and why it did not succeed.
FetchResponse webResponse(std::string_view address, const WebRequestOptions& options, WebExchange& exchange);
FetchResponse webResponse(std::string_view address, const WebRequestOptions& options = {});

// Merges fresh cookies into a jar: a fresh cookie replaces an old one of the
// same name, "=deleted" cookies and repeats go. Both texts lose their spaces.
void mergeCookies(Text& jar, Text& fresh);

}  // namespace ganvor
