#pragma once
#include <atomic>
#include <optional>
#include <string>
#include <string_view>

#include "platform/loop/Time.h"

namespace platform::http {

// An http or https address split into what a connection needs. Parsed by libcurl's own URL
// parser, so that what we check is what curl will connect to.
struct Endpoint {
  std::string scheme;  // "http" or "https"
  std::string host;
  int port = 0;
};
// Only http and https addresses with a host are accepted; anything else gives nothing.
std::optional<Endpoint> parseHttpUrl(const std::string& url);
// "scheme://host[:port]" of an address, never its user, password, path or query: safe to write
// in a trace line. "(no address)" for anything that does not parse.
std::string describe(const std::string& url);

// Percent-encodes a text for a form body or a URL path (RFC 3986 unreserved characters stay).
std::string percentEncode(std::string_view text);

struct Result {
  bool answered = false;  // an HTTP answer came back (of any status)
  long status = 0;        // its status code
  bool aborted = false;   // abort() ended it
  std::string error;      // what went wrong when not answered
  bool ok() const { return answered && status >= 200 && status < 300; }
};

struct Limits {
  Duration connectTimeout = std::chrono::seconds(3);
  Duration totalTimeout = std::chrono::seconds(5);
};

// Runs one transfer at a time on the calling thread (a worker's, never the loop's). abort()
// may be called from any thread: it ends the running transfer at once, and every later one
// returns aborted straight away. No redirects are followed; only http and https are spoken;
// certificates are checked.
class Session {
 public:
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // POSTs a form body (application/x-www-form-urlencoded); the answer's body is read and dropped.
  Result postForm(const std::string& url, const std::string& body, const std::string& userAgent, Limits limits);
  // Connects to the address's host and port (with the TLS handshake for https) and sends
  // nothing: whether the host can be reached. `answered` is true when the connection was made.
  Result connectOnly(const std::string& url, Duration timeout);

  void abort();
  bool aborted() const { return aborted_.load(); }

 private:
  Result run(void* easy);
  void* multi_ = nullptr;
  std::atomic<bool> aborted_{false};
};

}  // namespace platform::http
