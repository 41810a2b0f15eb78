#pragma once
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "platform/loop/Time.h"
#include "platform/services/Http.h"

namespace platform {

class Loop;

struct AnalyticsSettings {
  // The collector's tracking endpoint, http or https (e.g. "https://stats.example.org/matomo.php").
  std::string collector;
  // The site (property) the reports belong to on that collector.
  std::string siteId;
  // A random visitor id of 16 hex digits (see visitorIdIn); nothing else identifies the player.
  std::string visitorId;
  // Screens are reported as pages under this address: appUrl + the screen's name.
  std::string appUrl;
  std::string userAgent;

  std::size_t maxQueued = 200;  // reports waiting beyond this are dropped
  int maxAttempts = 2;          // a report that failed to arrive is tried once more, then dropped
  Duration retryPause = std::chrono::seconds(1);
  http::Limits limits = {};
};

// Reports screen views and events to a self-hosted web-analytics collector that speaks the
// Matomo HTTP tracking API: one POST per report, form-encoded, with the site, a random visitor id,
// and either the screen (action_name and url) or the event (e_c, e_a and e_n). Nothing personal is
// sent, and nothing comes back to the game.
//
// Fire and forget: screenView() and event() only put the report in a bounded queue and return;
// one background sender posts them in order, each with a timeout and at most `maxAttempts`
// tries. The loop never waits for the sender; the sender hands nothing back but a trace line,
// posted through the loop when the collector stops or starts answering. Destroying the client
// ends a transfer under way at once and drops what is still queued.
class AnalyticsClient {
 public:
  // Whether an address can serve as a collector (http or https with a host).
  static bool usableCollector(const std::string& address);
  // The visitor id kept in `file`; a new random one is made and written there when the file is
  // missing or holds anything else.
  static std::string visitorIdIn(const std::filesystem::path& file);
  static std::string newVisitorId();

  AnalyticsClient(Loop& loop, AnalyticsSettings settings);
  ~AnalyticsClient();
  AnalyticsClient(const AnalyticsClient&) = delete;
  AnalyticsClient& operator=(const AnalyticsClient&) = delete;

  void screenView(const std::string& name);
  // An empty name is left out.
  void event(const std::string& category, const std::string& action, const std::string& name);

  // The form bodies, as sent (without the per-report cache buster "rand").
  std::string screenViewBody(const std::string& name) const;
  std::string eventBody(const std::string& category, const std::string& action, const std::string& name) const;

  struct Counts {
    int delivered = 0;  // answered with a 2xx status
    int failed = 0;     // given up after its tries (or refused by a 4xx status)
    int dropped = 0;    // the queue was full
    int attempts = 0;   // transfers started
  };
  Counts counts() const;
  // Waits, for at most `limit` of real time, until `reports` reports have been delivered or
  // given up on (tests; the loop never calls it).
  bool waitUntilSettled(int reports, std::chrono::milliseconds limit) const;

 private:
  void enqueue(std::string body);
  void run();
  bool send(const std::string& body);
  void postTrace(std::string line);
  std::string common() const;

  Loop& loop_;
  const AnalyticsSettings settings_;
  std::string lastScreen_;  // the loop's: events are reported on the page of the last screen

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  mutable std::condition_variable settled_;
  std::deque<std::string> queue_;
  bool stopping_ = false;
  Counts counts_;
  bool failing_ = false;  // the sender's: the last report did not arrive
  http::Session session_;
  std::thread sender_;
};

}  // namespace platform
