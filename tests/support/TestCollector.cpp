/*
 * Runs a real HTTP server on a thread of its own so that a test can see what a client sent. For
 * each GET or POST the handler decodes the body, stores it under the mutex, wakes the waiters and
 * then answers, at once or after a hold. Tests read the same state under the same mutex, through
 * snapshots or by waiting on the condition variable.
 */
#include "support/TestCollector.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

namespace testing_support {

// Splits at "&" and at the first "=" before unescaping, so an encoded %26 or %3D stays inside its
// name or value. A name without "=" gets an empty value, and a repeated name keeps its last one.
std::map<std::string, std::string> decodeForm(const std::string& body) {
  auto unescape = [](const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '+') {
        out += ' ';
      } else if (s[i] == '%' && i + 2 < s.size()) {
        // Reached only when two characters follow the percent sign: "%20" becomes character 32,
        // while a cut-off "%4" at the end is copied as it stands.
        out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        out += s[i];
      }
    }
    return out;
  };
  std::map<std::string, std::string> form;
  std::size_t at = 0;
  while (at <= body.size()) {
    std::size_t end = body.find('&', at);
    if (end == std::string::npos) end = body.size();
    const std::string pair = body.substr(at, end - at);
    // Empty pairs, as from an empty body or the middle of "a=1&&b=2", add no entry.
    if (!pair.empty()) {
      const std::size_t eq = pair.find('=');
      form[unescape(pair.substr(0, eq))] = eq == std::string::npos ? std::string() : unescape(pair.substr(eq + 1));
    }
    at = end + 1;
  }
  return form;
}

int closedLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, which getsockname() then reports in network byte
  // order.
  a.sin_port = 0;
  socklen_t len = sizeof a;
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

TestCollector::TestCollector() : TestCollector(Options{}) {}

TestCollector::TestCollector(Options o) : o_(o), server_(std::make_unique<httplib::Server>()) {
  auto handle = [this](const httplib::Request& req, httplib::Response& res) {
    std::unique_lock lock(m_);
    // Stored and announced before any hold, so waitForRequests() also counts requests that are
    // still unanswered.
    hits_.push_back(decodeForm(req.body));
    cv_.notify_all();
    // Waiting gives up the mutex; without that, release() could not set the flag and other
    // requests could not be recorded.
    if (o_.mode == Mode::Hold) cv_.wait_for(lock, o_.holdFor, [&] { return released_; });
    res.status = o_.mode == Mode::Error ? o_.status : 204;
    ++answered_;
    cv_.notify_all();
  };
  server_->Post(".*", handle);
  server_->Get(".*", handle);
  port_ = server_->bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // The socket listens from bind_to_any_port on; stop() only works once the accept loop runs.
  while (!server_->is_running()) std::this_thread::yield();
}

TestCollector::~TestCollector() {
  // Held handlers are let go first, or the join below would wait for them until holdFor had
  // passed.
  release();
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string TestCollector::url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/matomo.php"; }

std::vector<TestCollector::Hit> TestCollector::hits() const {
  std::lock_guard lock(m_);
  return hits_;
}

int TestCollector::requests() const {
  std::lock_guard lock(m_);
  return static_cast<int>(hits_.size());
}

int TestCollector::answered() const {
  std::lock_guard lock(m_);
  return answered_;
}

bool TestCollector::waitForRequests(int n, std::chrono::milliseconds limit) const {
  std::unique_lock lock(m_);
  return cv_.wait_for(lock, limit, [&] { return static_cast<int>(hits_.size()) >= n; });
}

void TestCollector::release() {
  {
    std::lock_guard lock(m_);
    released_ = true;
  }
  cv_.notify_all();
}

}  // namespace testing_support
