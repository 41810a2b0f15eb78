// What a report costs the loop while the collector does not answer, and how long quitting takes
// with a transfer waiting for its answer. The collector here is a loopback socket that takes
// connections and never answers.
//
//   bench_services
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/loop/Clock.h"
#include "platform/loop/Loop.h"
#include "platform/services/AnalyticsClient.h"

using namespace platform;

namespace {

// Accepts on a loopback port and keeps every connection open, unanswered.
class SilentCollector {
 public:
  SilentCollector() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 64);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] {
      while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 50) > 0) {
          const int c = ::accept(fd_, nullptr, nullptr);
          if (c >= 0) held_.push_back(c);
        }
      }
    });
  }
  ~SilentCollector() {
    stop_ = true;
    thread_.join();
    for (int c : held_) ::close(c);
    ::close(fd_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/matomo.php"; }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::vector<int> held_;
  std::thread thread_;
};

AnalyticsSettings settings(const std::string& url) {
  AnalyticsSettings s;
  s.collector = url;
  s.siteId = "1";
  s.visitorId = "0123456789abcdef";
  s.appUrl = "app://bench/";
  return s;
}

// One report from the loop's side, while the sender waits on a collector that never answers:
// a form body built and queued (the first 200; after that the queue is full and the report is
// dropped, which is the other path a report can take).
void BM_ReportWhileTheCollectorIsSilent(benchmark::State& state) {
  SilentCollector collector;
  VirtualClock clock;
  Loop loop(clock);
  AnalyticsClient client(loop, settings(collector.url()));
  for (auto _ : state)
    client.event("Game Play", "Trivia Question - Correct", "103-Who said \"Let there be light\" & when?");
  state.counters["dropped"] = client.counts().dropped;
}
BENCHMARK(BM_ReportWhileTheCollectorIsSilent);

// Destroying the client (as quitting does) while its transfer waits for an answer that would
// take up to its 5 s timeout.
void BM_QuitWithATransferWaiting(benchmark::State& state) {
  SilentCollector collector;
  VirtualClock clock;
  Loop loop(clock);
  for (auto _ : state) {
    state.PauseTiming();
    auto client = std::make_unique<AnalyticsClient>(loop, settings(collector.url()));
    client->screenView("Game");
    while (client->counts().attempts == 0) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // connected and waiting
    state.ResumeTiming();
    client.reset();
  }
}
BENCHMARK(BM_QuitWithATransferWaiting)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
