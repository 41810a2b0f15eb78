/*
 * Splits and checks http and https addresses, encodes text for them, and runs blocking libcurl
 * transfers that another thread can cut short. postForm and connectOnly each build an easy handle
 * for one call, give it the shared options and hand it to run, which drives it through the
 * Session's multi handle. That handle lives as long as the Session, so abort() has something to
 * wake at any moment. Apart from the wake-up, curl does not allow a multi handle to be used by two
 * threads at once, so transfers on one Session must not overlap.
 */
#include "platform/services/Http.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace platform::http {
namespace {

// Both entry points, parsing and Session, come through here, so curl's global state is set up once
// even when two threads arrive together.
void ensureInitialised() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct UrlHandle {
  CURLU* u = curl_url();
  ~UrlHandle() { curl_url_cleanup(u); }
  // Gives nothing when the address lacks the part. curl allocates the text, so it is copied and
  // then released with curl_free.
  std::optional<std::string> get(CURLUPart part, unsigned flags = 0) const {
    char* out = nullptr;
    if (curl_url_get(u, part, &out, flags) != CURLUE_OK || !out) return std::nullopt;
    std::string s(out);
    curl_free(out);
    return s;
  }
};

// Claiming every byte keeps the transfer going: curl takes a smaller count as a write error, and
// without a callback it would print the body to stdout.
size_t discardBody(char*, size_t size, size_t count, void*) { return size * count; }

struct EasyHandle {
  CURL* e = curl_easy_init();
  ~EasyHandle() {
    if (e) curl_easy_cleanup(e);
  }
};

// At least 1, because curl reads 0 as "use the default" or "no limit". The count is passed on
// unconverted, so Duration has to tick in milliseconds.
long ms(Duration d) { return static_cast<long>(std::max<Duration::rep>(1, d.count())); }

void commonOptions(CURL* e, const std::string& url) {
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  // Keeps curl from using signals for its timeouts, which does not go together with running on a
  // worker thread.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, discardBody);
}

}  // namespace

std::optional<Endpoint> parseHttpUrl(const std::string& url) {
  ensureInitialised();
  UrlHandle h;
  if (!h.u || curl_url_set(h.u, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return std::nullopt;
  auto scheme = h.get(CURLUPART_SCHEME);
  auto host = h.get(CURLUPART_HOST);
  // The flag makes curl fill in the scheme's own port when the address names none, so https gives
  // 443 here instead of nothing.
  auto port = h.get(CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (!scheme || !host || !port || host->empty()) return std::nullopt;
  if (*scheme != "http" && *scheme != "https") return std::nullopt;
  Endpoint ep{*scheme, *host, 0};
  try {
    ep.port = std::stoi(*port);
  } catch (...) {
    return std::nullopt;
  }
  return ep;
}

std::string describe(const std::string& url) {
  auto ep = parseHttpUrl(url);
  if (!ep) return "(no address)";
  const bool defaultPort = (ep->scheme == "http" && ep->port == 80) || (ep->scheme == "https" && ep->port == 443);
  return ep->scheme + "://" + ep->host + (defaultPort ? "" : ":" + std::to_string(ep->port));
}

std::string percentEncode(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3 / 2);
  // Works byte by byte, so a space (0x20) becomes %20 and a two-byte UTF-8 letter C3 A9 becomes
  // %C3%A9. The unsigned type keeps bytes above 127 from giving a negative index into hex.
  for (unsigned char c : text) {
    const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

Session::Session() {
  ensureInitialised();
  multi_ = curl_multi_init();
}

Session::~Session() {
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void Session::abort() {
  // The flag goes up before the wake-up; the other way round, run could wake, still see false and
  // go back to sleep. A wake-up sent between run's check and its poll is kept by curl and ends
  // that poll at once.
  aborted_ = true;
  if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

Result Session::postForm(const std::string& url, const std::string& body, const std::string& userAgent, Limits limits) {
  EasyHandle h;
  if (!h.e || !multi_) return {.error = "no transfer handle"};
  commonOptions(h.e, url);
  // The size must be set before COPYPOSTFIELDS, which then copies that many bytes instead of
  // stopping at the first zero byte.
  curl_easy_setopt(h.e, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  curl_easy_setopt(h.e, CURLOPT_COPYPOSTFIELDS, body.c_str());
  if (!userAgent.empty()) curl_easy_setopt(h.e, CURLOPT_USERAGENT, userAgent.c_str());
  curl_easy_setopt(h.e, CURLOPT_CONNECTTIMEOUT_MS, ms(limits.connectTimeout));
  curl_easy_setopt(h.e, CURLOPT_TIMEOUT_MS, ms(limits.totalTimeout));
  return run(h.e);
}

// No request is sent, so status stays 0 and ok() is false even on success; callers look at
// answered.
Result Session::connectOnly(const std::string& url, Duration timeout) {
  EasyHandle h;
  if (!h.e || !multi_) return {.error = "no transfer handle"};
  commonOptions(h.e, url);
  curl_easy_setopt(h.e, CURLOPT_CONNECT_ONLY, 1L);
  curl_easy_setopt(h.e, CURLOPT_CONNECTTIMEOUT_MS, ms(timeout));
  curl_easy_setopt(h.e, CURLOPT_TIMEOUT_MS, ms(timeout));
  return run(h.e);
}

Result Session::run(void* e) {
  auto* easy = static_cast<CURL*>(e);
  auto* multi = static_cast<CURLM*>(multi_);
  Result r;
  if (aborted_) {
    r.aborted = true;
    r.error = "aborted";
    return r;
  }
  if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
    r.error = "cannot start the transfer";
    return r;
  }
  bool finished = false;
  CURLcode code = CURLE_OK;
  for (;;) {
    if (aborted_) {
      r.aborted = true;
      r.error = "aborted";
      break;
    }
    int running = 0;
    const CURLMcode mc = curl_multi_perform(multi, &running);
    if (mc != CURLM_OK) {
      r.error = curl_multi_strerror(mc);
      break;
    }
    int left = 0;
    // The outcome of a transfer is found only in these messages, so the queue is emptied after
    // each perform. The code is copied out because the message does not outlive the handle's
    // removal.
    while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
      if (m->msg == CURLMSG_DONE && m->easy_handle == easy) {
        finished = true;
        code = m->data.result;
      }
    }
    if (finished) break;
    // Sleeps until the socket is ready, curl's own deadline, or abort()'s wake-up.
    curl_multi_poll(multi, nullptr, 0, 250, nullptr);
  }
  if (finished) {
    if (code == CURLE_OK) {
      r.answered = true;
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.status);
    } else {
      r.error = curl_easy_strerror(code);
    }
  }
  // Every way out of the loop passes here, since the caller's EasyHandle is cleaned up next and
  // must no longer belong to the multi handle.
  curl_multi_remove_handle(multi, easy);
  return r;
}

}  // namespace platform::http
