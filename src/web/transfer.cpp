#include "web/transfer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <ctime>
#include <mutex>

#include "web/internet.h"

#ifdef GANVOR_LIBCURL_ON_OPENSSL
#include <openssl/ssl.h>
#endif

namespace ganvor {
namespace {

// WinHTTP and WinINet follow at most ten redirects.
constexpr long kMaxRedirects = 10;

// The settings every transfer copies when it starts. Never destroyed: a
// download thread may still start a transfer while the process ends.
struct SessionSettings {
  std::mutex lock;
  WebSettings settings;
};
SessionSettings& sessionSettings() {
  static auto* settings = new SessionSettings();
  return *settings;
}

// A server that closes the connection after whole TLS records, without
// TLS's close_notify, ends a body that has no length there, as the browsers
// take it; a body that falls short of its length is still cut. libcurl on
// OpenSSL did so itself up to 7.88; since 8, OpenSSL is told here. (The
// Windows build's libcurl does the same on Schannel, patched.)
#ifdef GANVOR_LIBCURL_ON_OPENSSL
CURLcode endAtCloseWithoutNotify(CURL* /*handle*/, void* context, void* /*data*/) {
  SSL_CTX_set_options(static_cast<SSL_CTX*>(context), SSL_OP_IGNORE_UNEXPECTED_EOF);
  return CURLE_OK;
}
#endif

// The one shared handle: DNS answers and TLS sessions are shared between all
// requests of the process, from any thread. It lives until the process ends,
// because download threads still running at exit may use it.
class Session {
 public:
  static Session& instance() {
    static Session* session = new Session();
    return *session;
  }
  CURLSH* share() const { return share_; }

 private:
  Session() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    share_ = curl_share_init();
    curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &Session::lock);
    curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &Session::unlock);
    curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  }

  static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    static_cast<Session*>(self)->locks_[static_cast<std::size_t>(data) % kLockCount].lock();
  }
  static void unlock(CURL*, curl_lock_data data, void* self) {
    static_cast<Session*>(self)->locks_[static_cast<std::size_t>(data) % kLockCount].unlock();
  }

  static constexpr std::size_t kLockCount = CURL_LOCK_DATA_LAST;
  CURLSH* share_ = nullptr;
  std::array<std::mutex, kLockCount> locks_;
};

// The cookie as a line of a Netscape cookie file, which libcurl reads.
std::string cookieFileLine(const Cookie& cookie) {
  std::string line = cookie.httpOnly ? "#HttpOnly_" : "";
  line.append(cookie.includeSubdomains ? "." : "").append(cookie.domain);
  line.append(cookie.includeSubdomains ? "\tTRUE\t" : "\tFALSE\t").append(cookie.path);
  line.append(cookie.secure ? "\tTRUE\t" : "\tFALSE\t").append(std::to_string(cookie.expires));
  return line.append("\t").append(cookie.name).append("\t").append(cookie.value);
}

// The bytes the bodies fetched ahead hold, against kAheadBodyBudget.
std::atomic<std::size_t> aheadBodyBytes = 0;

}  // namespace

namespace web_detail {

// A body's share of the budget, given back when the body goes.
struct BudgetShare {
  std::size_t bytes = 0;
  ~BudgetShare() { aheadBodyBytes -= bytes; }
};

}  // namespace web_detail

void configureWeb(WebSettings settings) {
  SessionSettings& session = sessionSettings();
  std::lock_guard<std::mutex> guard(session.lock);
  session.settings = std::move(settings);
}

std::size_t aheadBodyBytesHeld() { return aheadBodyBytes.load(); }

WebSettings webSettings() {
  SessionSettings& session = sessionSettings();
  std::lock_guard<std::mutex> guard(session.lock);
  return session.settings;
}

bool loginCookiesGoTo(std::string_view address) {
  std::shared_ptr<const std::vector<Cookie>> cookies = webSettings().loginCookies;
  if (!cookies || cookies->empty()) return false;
  std::string host = addressHost(address);
  return !host.empty() && address.starts_with("https:") && anyCookieGoesTo(*cookies, host);
}

std::string addressHost(std::string_view address) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), &curl_url_cleanup);
  char* host = nullptr;
  if (!url || curl_url_set(url.get(), CURLUPART_URL, std::string(address).c_str(), CURLU_ALLOW_SPACE) != CURLUE_OK ||
      curl_url_get(url.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK) {
    return {};
  }
  std::string lowered(host);
  curl_free(host);
  std::ranges::transform(lowered, lowered.begin(), [](unsigned char c) { return std::tolower(c); });
  return lowered;
}

namespace web_detail {

EasyHandle newEasyHandle() {
  Session::instance();  // libcurl is initialised before its first handle
  return EasyHandle(curl_easy_init());
}

Transfer::Transfer(CURL* handle) : handle_(handle) {
  const WebSettings settings = webSettings();  // libcurl copies what it keeps
  timeLimit_ = settings.transferTimeLimit;
  bodyLimit_ = kMaxPageBytes;
  curl_easy_reset(handle_);
  curl_easy_setopt(handle_, CURLOPT_SHARE, Session::instance().share());
  curl_easy_setopt(handle_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle_, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle_, CURLOPT_PROXY, "");  // direct, whatever the environment says
  curl_easy_setopt(handle_, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
  curl_easy_setopt(handle_, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(handle_, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
  curl_easy_setopt(handle_, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(handle_, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
  curl_easy_setopt(handle_, CURLOPT_XFERINFODATA, this);
  curl_easy_setopt(handle_, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle_, CURLOPT_ERRORBUFFER, errorBuffer_);
#ifdef GANVOR_LIBCURL_ON_OPENSSL
  curl_easy_setopt(handle_, CURLOPT_SSL_CTX_FUNCTION, &endAtCloseWithoutNotify);
#endif
  if (!settings.certificateAuthorityFile.empty()) {
    curl_easy_setopt(handle_, CURLOPT_CAINFO, settings.certificateAuthorityFile.c_str());
  }
  for (const std::string& entry : settings.connectTo) connectTo_ = curl_slist_append(connectTo_, entry.c_str());
  if (connectTo_ != nullptr) curl_easy_setopt(handle_, CURLOPT_CONNECT_TO, connectTo_);
  setTimeouts(settings.connectTimeout, settings.stallTimeout);
  loginCookies_ = settings.loginCookies;
}

Transfer::~Transfer() {
  // The handle may be the caller's and outlive this transfer: it must not
  // keep pointers to what is freed here.
  curl_easy_reset(handle_);
  curl_slist_free_all(headers_);
  curl_slist_free_all(connectTo_);
  curl_url_cleanup(url_);
}

bool Transfer::setAddress(std::string_view address) {
  std::string withoutFragment(address.substr(0, address.find('#')));
  if (url_ == nullptr) url_ = curl_url();
  // Spaces and bytes of code page 936 are kept as they are.
  if (url_ == nullptr || curl_url_set(url_, CURLUPART_URL, withoutFragment.c_str(), CURLU_ALLOW_SPACE) != CURLUE_OK) {
    return false;
  }
  char* scheme = nullptr;
  if (curl_url_get(url_, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) return false;
  bool isWeb = std::string_view(scheme) == "http" || std::string_view(scheme) == "https";
  curl_free(scheme);
  return isWeb && curl_easy_setopt(handle_, CURLOPT_CURLU, url_) == CURLE_OK && setRequestTarget();
}

// libcurl would percent-encode a space in the path; the request line carries
// the path and query exactly as the address gives them (dot segments resolved).
bool Transfer::setRequestTarget() {
  char* path = nullptr;
  char* query = nullptr;
  if (curl_url_get(url_, CURLUPART_PATH, &path, 0) != CURLUE_OK) return false;
  std::string target = path;
  curl_free(path);
  if (curl_url_get(url_, CURLUPART_QUERY, &query, 0) == CURLUE_OK) {
    target.append("?").append(query);
    curl_free(query);
  }
  return curl_easy_setopt(handle_, CURLOPT_REQUEST_TARGET, target.c_str()) == CURLE_OK;
}

// The cookie engine, which the first cookie given turns on, keeps what it
// holds across a handle's transfers, the cookies a server set included:
// each transfer starts from the login alone. The login goes over https only,
// whatever its cookies' secure flags say: a transfer that starts over plain
// http has none, and one redirected to plain http drops it, never to take it
// up again.
void Transfer::loadLoginCookies() {
  curl_easy_setopt(handle_, CURLOPT_COOKIELIST, "ALL");
  if (!loginCookies_ || !overHttps()) return;
  for (const Cookie& cookie : *loginCookies_) {
    curl_easy_setopt(handle_, CURLOPT_COOKIELIST, cookieFileLine(cookie).c_str());
  }
}

void Transfer::dropLoginCookiesOverPlainHttp() {
  if (!loginCookies_ || overHttps()) return;
  curl_easy_setopt(handle_, CURLOPT_COOKIELIST, "ALL");
  loginCookies_.reset();
}

bool Transfer::overHttps() const {
  char* scheme = nullptr;
  if (url_ == nullptr || curl_url_get(url_, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) return false;
  bool secure = std::string_view(scheme) == "https";
  curl_free(scheme);
  return secure;
}

void Transfer::setTimeouts(std::chrono::milliseconds connect, std::chrono::seconds stall) {
  curl_easy_setopt(handle_, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connect.count()));
  curl_easy_setopt(handle_, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(handle_, CURLOPT_LOW_SPEED_TIME, static_cast<long>(stall.count()));
}

void Transfer::addHeader(std::string_view line) { headers_ = curl_slist_append(headers_, std::string(line).c_str()); }

// Redirects are followed here rather than inside libcurl, because the request
// target set for the first address would otherwise stick to every hop.
bool Transfer::perform() {
  while (beginHop()) {
    HopEnd end = endHop(curl_easy_perform(handle_));
    if (end != HopEnd::redirected) return end == HopEnd::finished;
  }
  return false;
}

bool Transfer::beginHop() {
  using Clock = std::chrono::steady_clock;
  if (hop_ == 0) {
    if (headers_ != nullptr) curl_easy_setopt(handle_, CURLOPT_HTTPHEADER, headers_);
    loadLoginCookies();
    deadline_ = Clock::now() + timeLimit_;
    failure_.clear();
    failureKind_ = FailureKind::none;
    bodyCut_ = false;
    deferred_ = false;
  } else {
    dropLoginCookiesOverPlainHttp();
  }
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
  if (left.count() <= 0) return fail(timeLimitReached(), FailureKind::timeOut);
  curl_easy_setopt(handle_, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
  errorBuffer_[0] = '\0';
  return true;
}

Transfer::HopEnd Transfer::endHop(CURLcode result) {
  // curl's timer runs on its own clock, from whole milliseconds, and may end
  // a moment before ours says the deadline has come; its other time-outs
  // (the connection, a stall) are seconds long.
  bool deadlinePassed = deadline_ - std::chrono::steady_clock::now() < std::chrono::milliseconds(50);
  if (result == CURLE_OPERATION_TIMEDOUT && deadlinePassed) return failedHop(timeLimitReached(), FailureKind::timeOut);
  if (metStaleConnections(result)) {
    // libcurl tried the kept connections in turn, every one of them closed
    // by the server in a way that looked alive until a request went out on
    // it; the request goes once more, on a connection of its own.
    staleRetried_ = true;
    curl_easy_setopt(handle_, CURLOPT_FRESH_CONNECT, 1L);
    ++hop_;
    return HopEnd::redirected;
  }
  if (result != CURLE_OK) return failedHop(describe(result), kindOf(result));
  char* location = nullptr;
  curl_easy_getinfo(handle_, CURLINFO_REDIRECT_URL, &location);
  if (!followRedirects_ || location == nullptr || hop_ == kMaxRedirects) return HopEnd::finished;
  if (!redirect(location)) {
    return failedHop("redirected to an address that is not http or https", FailureKind::unusableAddress);
  }
  ++hop_;
  return HopEnd::redirected;
}

bool Transfer::metStaleConnections(CURLcode result) const {
  // Which error a dead connection gives depends on when its close is seen:
  // as the request goes out, while the answer is awaited, or as an empty
  // answer (Schannel under load).
  if (staleRetried_ || (result != CURLE_SEND_ERROR && result != CURLE_RECV_ERROR && result != CURLE_GOT_NOTHING)) {
    return false;
  }
  long newConnections = -1;
  long headerBytes = -1;
  curl_easy_getinfo(handle_, CURLINFO_NUM_CONNECTS, &newConnections);
  curl_easy_getinfo(handle_, CURLINFO_HEADER_SIZE, &headerBytes);
  return newConnections == 0 && headerBytes == 0;
}

std::string Transfer::timeLimitReached() const {
  return "no answer within the time limit of " + std::to_string(timeLimit_.count()) + " s";
}

Transfer::HopEnd Transfer::failedHop(std::string reason, FailureKind kind) {
  fail(std::move(reason), kind);
  return HopEnd::failed;
}

bool Transfer::fail(std::string reason, FailureKind kind) {
  failure_ = std::move(reason);
  failureKind_ = kind;
  return false;
}

std::string Transfer::describe(CURLcode code) const {
  if (deferred_) return "no room for bodies fetched ahead";
  if (bodyCut_) return "larger than the limit of " + std::to_string(bodyLimit_) + " bytes";
  if (code == CURLE_ABORTED_BY_CALLBACK) return "stopped";
  if (code == CURLE_PARTIAL_FILE) {
    curl_off_t announced = -1;
    curl_easy_getinfo(handle_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    return "cut after " + std::to_string(body_.size()) + " of " + std::to_string(announced) + " bytes";
  }
  return errorBuffer_[0] != '\0' ? errorBuffer_ : curl_easy_strerror(code);
}

FailureKind failureKindOf(CURLcode code) {
  switch (code) {
    case CURLE_ABORTED_BY_CALLBACK: return FailureKind::stopped;
    case CURLE_PARTIAL_FILE: return FailureKind::cut;
    case CURLE_OPERATION_TIMEDOUT: return FailureKind::timeOut;
    case CURLE_COULDNT_RESOLVE_HOST: return FailureKind::name;
    // A handshake the peer broke off and a stream it reset are as a reset
    // connection: with many streams on one connection, one reset would
    // otherwise fail all of them for good.
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM: return FailureKind::refused;
    // Only a certificate that could not be verified, which asking again will not change.
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH: return FailureKind::certificate;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT: return FailureKind::unusableAddress;
    default: return FailureKind::other;
  }
}

FailureKind Transfer::kindOf(CURLcode code) const {
  if (deferred_) return FailureKind::deferred;
  if (bodyCut_) return FailureKind::tooLarge;
  return failureKindOf(code);
}

// Retry-After gives seconds or a date; a date already past asks for no wait.
std::chrono::seconds Transfer::retryAfter() const {
  constexpr std::string_view kName = "retry-after:";
  for (const std::string& line : headerLines_) {
    if (line.size() <= kName.size() ||
        !std::ranges::equal(std::string_view(line).substr(0, kName.size()), kName,
                            [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; })) {
      continue;
    }
    std::string value = line.substr(line.find_first_not_of(' ', kName.size()));
    long long seconds = -1;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    if (error != std::errc() || end != value.data() + value.size()) {
      std::time_t at = curl_getdate(value.c_str(), nullptr);
      seconds = at < 0 ? 0 : static_cast<long long>(at - std::time(nullptr));
    }
    return std::chrono::seconds(std::max(0LL, seconds));
  }
  return std::chrono::seconds(0);
}

bool Transfer::redirect(std::string_view location) {
  // Like a browser, a POST answered with 301, 302 or 303 goes on as a GET.
  int code = status();
  char* method = nullptr;
  curl_easy_getinfo(handle_, CURLINFO_EFFECTIVE_METHOD, &method);
  if (method != nullptr && std::string_view(method) == "POST" && code >= 301 && code <= 303) {
    curl_easy_setopt(handle_, CURLOPT_HTTPGET, 1L);
  }
  body_.clear();
  headerLines_.clear();
  return setAddress(location);
}

std::string Transfer::address() const {
  char* url = nullptr;
  if (url_ == nullptr || curl_url_get(url_, CURLUPART_URL, &url, 0) != CURLUE_OK) return {};
  std::string address(url);
  curl_free(url);
  return address;
}

std::string Transfer::origin() const {
  std::string origin;
  for (auto [part, after] : {std::pair{CURLUPART_SCHEME, "://"}, {CURLUPART_HOST, ":"}, {CURLUPART_PORT, ""}}) {
    char* value = nullptr;
    if (url_ == nullptr || curl_url_get(url_, part, &value, CURLU_DEFAULT_PORT) != CURLUE_OK) return {};
    origin.append(value).append(after);
    curl_free(value);
  }
  std::ranges::transform(origin, origin.begin(), [](unsigned char c) { return std::tolower(c); });
  return origin;
}

int Transfer::status() const {
  long code = 0;
  curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &code);
  return static_cast<int>(code);
}

std::size_t Transfer::onBody(char* data, std::size_t size, std::size_t count, void* self) {
  auto* transfer = static_cast<Transfer*>(self);
  std::size_t length = size * count;
  if (transfer->body_.size() + length > transfer->bodyLimit_) {
    transfer->bodyCut_ = true;
    return 0;  // ends the transfer with an error
  }
  if (!transfer->makeRoomFor(length)) return 0;  // ends the transfer with an error
  transfer->body_.insert(transfer->body_.end(), data, data + length);
  return length;
}

// Room for the announced length at once, up to the limit, so that a body
// that comes as announced is never copied; a body without a length grows by
// doubling, never past the limit. A body held in the budget takes its room
// from there first, and false when there is none.
bool Transfer::makeRoomFor(std::size_t length) {
  std::size_t needed = body_.size() + length;
  if (needed <= body_.capacity()) return true;
  curl_off_t announced = -1;
  curl_easy_getinfo(handle_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
  std::size_t room = std::max(needed, 2 * body_.capacity());
  if (announced > 0 && static_cast<std::size_t>(announced) > room) room = static_cast<std::size_t>(announced);
  room = std::min(room, bodyLimit_);
  if (heldInBudget_ && !takeFromBudget(room - body_.capacity())) {
    deferred_ = true;
    return false;
  }
  body_.reserve(room);
  return true;
}

bool Transfer::takeFromBudget(std::size_t bytes) {
  std::size_t held = aheadBodyBytes.load();
  do {
    if (held + bytes > kAheadBodyBudget) return false;
  } while (!aheadBodyBytes.compare_exchange_weak(held, held + bytes));
  if (!budgetShare_) budgetShare_ = std::make_shared<BudgetShare>();
  budgetShare_->bytes += bytes;
  return true;
}

int Transfer::onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(self)->cancelled() ? 1 : 0;  // non-zero ends the transfer
}

std::size_t Transfer::onHeader(char* data, std::size_t size, std::size_t count, void* self) {
  auto* transfer = static_cast<Transfer*>(self);
  std::string_view line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.starts_with("HTTP/")) {
    transfer->headerLines_.clear();  // a new response after an interim answer such as 100
  } else if (!line.empty()) {
    transfer->headerLines_.emplace_back(line);
  }
  return size * count;
}

}  // namespace web_detail
}  // namespace ganvor
