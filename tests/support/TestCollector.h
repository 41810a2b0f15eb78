#pragma once
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace testing_support {

// A form body decoded: "a=1&b=x%20y" gives {a: "1", b: "x y"} ("+" is a space, as forms have it).
std::map<std::string, std::string> decodeForm(const std::string& body);

// A port on the loopback interface that nothing listens on (bound, then closed).
int closedLoopbackPort();

// A real HTTP server on the loopback interface, in the part of a web-analytics collector (the
// tracking endpoint takes form POSTs) or of a store's host. It keeps what arrived, decoded.
//   Answer: every request is answered 204 at once.
//   Error:  every request is answered with `status` (500 unless told otherwise).
//   Hold:   every request waits until release() (or `holdFor` has passed), then is answered 204.
class TestCollector {
 public:
  enum class Mode { Answer, Error, Hold };
  struct Options {
    Mode mode = Mode::Answer;
    int status = 500;
    std::chrono::milliseconds holdFor = std::chrono::seconds(60);
  };
  TestCollector();
  explicit TestCollector(Options o);
  ~TestCollector();
  TestCollector(const TestCollector&) = delete;
  TestCollector& operator=(const TestCollector&) = delete;

  int port() const { return port_; }
  // The tracking endpoint's address.
  std::string url() const;

  using Hit = std::map<std::string, std::string>;
  // Every request's form, in arrival order (also the ones answered with an error).
  std::vector<Hit> hits() const;
  int requests() const;
  // Requests whose answer has been sent.
  int answered() const;
  // Waits (on a condition, for at most `limit` of real time) until `n` requests have arrived.
  bool waitForRequests(int n, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
  // Hold: lets every held request, and every later one, be answered.
  void release();

 private:
  Options o_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex m_;
  mutable std::condition_variable cv_;
  std::vector<Hit> hits_;
  int answered_ = 0;
  bool released_ = false;
};

}  // namespace testing_support
