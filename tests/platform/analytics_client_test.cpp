// The analytics client against a real HTTP collector on the loopback interface: what arrives and
// how, what happens when the collector is down, slow or answers errors, and the visitor id.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/loop/Clock.h"
#include "platform/loop/Loop.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/system/DebugLog.h"
#include "support/TestCollector.h"

namespace {

using namespace std::chrono_literals;
using platform::AnalyticsClient;
using platform::AnalyticsSettings;
using testing_support::TestCollector;

AnalyticsSettings settingsFor(const std::string& collector) {
  AnalyticsSettings s;
  s.collector = collector;
  s.siteId = "7";
  s.visitorId = "0123456789abcdef";
  s.appUrl = "app://test-game/";
  s.userAgent = "TestGame/1";
  s.retryPause = 20ms;
  s.limits.connectTimeout = 500ms;
  s.limits.totalTimeout = 800ms;
  return s;
}

bool settled(const AnalyticsClient& c, int n) { return c.waitUntilSettled(n, 10s); }

struct ClientWorld {
  platform::VirtualClock clock;
  platform::Loop loop{clock};
};

TEST(AnalyticsClient, ScreenViewsAndEventsArriveWithTheirTextsInOrder) {
  TestCollector collector;
  ClientWorld w;
  {
    AnalyticsClient client(w.loop, settingsFor(collector.url()));
    client.screenView("Main Menu");
    client.event("Game Play", "Trivia Question - Correct", "12-Who said \"Let there be light\" & why? 100% + é");
    client.event("Interface", "WebView LINK: https://www.velmora.example/a?b=c&d=e", "Information");
    client.event("Game Play", "Game - Start", "");
    ASSERT_TRUE(collector.waitForRequests(4));
    ASSERT_TRUE(settled(client, 4));
    EXPECT_EQ(client.counts().delivered, 4);
  }
  const auto hits = collector.hits();
  ASSERT_EQ(hits.size(), 4u);
  for (const auto& h : hits) {
    EXPECT_EQ(h.at("idsite"), "7");
    EXPECT_EQ(h.at("rec"), "1");
    EXPECT_EQ(h.at("_id"), "0123456789abcdef");
    EXPECT_EQ(h.count("uid"), 0u) << "no user id is ever sent";
  }
  EXPECT_EQ(hits[0].at("action_name"), "Main Menu");
  EXPECT_EQ(hits[0].at("url"), "app://test-game/Main%20Menu");
  EXPECT_EQ(hits[0].count("e_c"), 0u);

  EXPECT_EQ(hits[1].at("e_c"), "Game Play");
  EXPECT_EQ(hits[1].at("e_a"), "Trivia Question - Correct");
  EXPECT_EQ(hits[1].at("e_n"), "12-Who said \"Let there be light\" & why? 100% + é");
  EXPECT_EQ(hits[1].at("url"), "app://test-game/Main%20Menu") << "an event sits on the page of the last screen";
  EXPECT_EQ(hits[1].count("action_name"), 0u) << "an event is no page view";

  EXPECT_EQ(hits[2].at("e_a"), "WebView LINK: https://www.velmora.example/a?b=c&d=e");
  EXPECT_EQ(hits[2].at("e_n"), "Information");
  EXPECT_EQ(hits[3].count("e_n"), 0u) << "an empty label is left out";
}

TEST(AnalyticsClient, AReportIsTriedAtMostTwiceAndARefusalOnce) {
  struct Case {
    const char* what;
    TestCollector::Options options;
    int requestsPerReport;
  };
  const Case cases[] = {
      {"server error", {.mode = TestCollector::Mode::Error, .status = 500}, 2},
      {"unavailable", {.mode = TestCollector::Mode::Error, .status = 503}, 2},
      {"refused", {.mode = TestCollector::Mode::Error, .status = 400}, 1},
      {"not found", {.mode = TestCollector::Mode::Error, .status = 404}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestCollector collector(c.options);
    ClientWorld w;
    AnalyticsClient client(w.loop, settingsFor(collector.url()));
    for (int i = 0; i < 3; ++i) client.event("Game Play", "Game - End", "Game - End - easy");
    ASSERT_TRUE(settled(client, 3));
    EXPECT_EQ(client.counts().failed, 3);
    EXPECT_EQ(client.counts().delivered, 0);
    EXPECT_EQ(collector.requests(), 3 * c.requestsPerReport);
    EXPECT_EQ(client.counts().attempts, 3 * c.requestsPerReport);
  }
}

TEST(AnalyticsClient, ACollectorThatIsDownCostsTwoTriesAReportAndSaysSoOnce) {
  ClientWorld w;
  std::vector<std::string> traces;
  platform::DebugLog::setListener([&](const std::string& l) { traces.push_back(l); });
  {
    AnalyticsClient client(w.loop, settingsFor("http://127.0.0.1:" + std::to_string(testing_support::closedLoopbackPort()) + "/matomo.php"));
    for (int i = 0; i < 4; ++i) client.screenView("Game");
    ASSERT_TRUE(settled(client, 4));
    EXPECT_EQ(client.counts().failed, 4);
    EXPECT_EQ(client.counts().attempts, 8);
  }
  EXPECT_TRUE(traces.empty()) << "the sender writes nothing itself";
  // Its one line comes through the loop.
  w.loop.runDue();
  platform::DebugLog::setListener(nullptr);
  ASSERT_EQ(traces.size(), 1u) << "one line when the collector stops answering, not one per report";
  EXPECT_EQ(traces[0].rfind("[Analytics] a report did not reach the collector at http://127.0.0.1:", 0), 0u) << traces[0];
}

TEST(AnalyticsClient, ASlowCollectorIsGivenUpOnAfterTheTimeout) {
  TestCollector collector({.mode = TestCollector::Mode::Hold, .holdFor = 5s});
  ClientWorld w;
  AnalyticsClient client(w.loop, settingsFor(collector.url()));
  client.screenView("Game");
  ASSERT_TRUE(settled(client, 1));
  EXPECT_EQ(client.counts().failed, 1) << "the 5 s collector is past the 0.8 s timeout";
  EXPECT_EQ(client.counts().attempts, 2);
  EXPECT_EQ(collector.answered(), 0);
}

TEST(AnalyticsClient, QuittingEndsATransferUnderWayAtOnce) {
  TestCollector collector({.mode = TestCollector::Mode::Hold, .holdFor = 5s});
  ClientWorld w;
  {
    auto s = settingsFor(collector.url());
    s.limits.totalTimeout = 30s;  // the transfer would wait for the collector's answer
    AnalyticsClient client(w.loop, s);
    client.screenView("Game");
    client.screenView("Help");
    ASSERT_TRUE(collector.waitForRequests(1));
  }
  EXPECT_EQ(collector.answered(), 0) << "the client was gone before the collector answered anything";
  EXPECT_EQ(collector.requests(), 1) << "what was still queued is dropped";
}

TEST(AnalyticsClient, TheQueueIsBoundedAndWhatDoesNotFitIsDropped) {
  TestCollector collector({.mode = TestCollector::Mode::Hold});
  ClientWorld w;
  auto s = settingsFor(collector.url());
  s.maxQueued = 5;
  s.limits.totalTimeout = 30s;
  AnalyticsClient client(w.loop, s);
  client.screenView("first");
  ASSERT_TRUE(collector.waitForRequests(1));  // the sender holds it; the queue is empty
  for (int i = 0; i < 8; ++i) client.screenView("more " + std::to_string(i));
  EXPECT_EQ(client.counts().dropped, 3);
  collector.release();
  ASSERT_TRUE(settled(client, 6));
  const auto hits = collector.hits();
  ASSERT_EQ(hits.size(), 6u);
  EXPECT_EQ(hits.back().at("action_name"), "more 4") << "the oldest are kept, in order";
}

TEST(AnalyticsClient, CollectorAddresses) {
  struct Case {
    const char* address;
    bool usable;
    const char* described;
  };
  const Case cases[] = {
      {"https://stats.example.org/matomo.php", true, "https://stats.example.org"},
      {"http://127.0.0.1:8080/matomo.php", true, "http://127.0.0.1:8080"},
      {"https://user:secret@stats.example.org/matomo.php?token_auth=abc", true, "https://stats.example.org"},
      {"", false, "(no address)"},
      {"stats.example.org/matomo.php", false, "(no address)"},
      {"ftp://stats.example.org/matomo.php", false, "(no address)"},
      {"file:///etc/passwd", false, "(no address)"},
      {"javascript:alert(1)", false, "(no address)"},
      {"https://", false, "(no address)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(AnalyticsClient::usableCollector(c.address), c.usable);
    EXPECT_EQ(platform::http::describe(c.address), c.described);
  }
}

TEST(AnalyticsClient, TheVisitorIdIsRandomAndKeptInItsFile) {
  std::random_device rd;
  const auto dir = std::filesystem::temp_directory_path() / ("vezur-visitor-" + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  const auto file = dir / "visitor";
  const std::string first = AnalyticsClient::visitorIdIn(file);
  EXPECT_EQ(first.size(), 16u);
  EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(AnalyticsClient::visitorIdIn(file), first) << "kept between runs";
  EXPECT_NE(AnalyticsClient::newVisitorId(), AnalyticsClient::newVisitorId());

  std::ofstream(file) << "not an id; maybe someone's e-mail@example.org\n";
  const std::string replaced = AnalyticsClient::visitorIdIn(file);
  EXPECT_EQ(replaced.size(), 16u);
  EXPECT_EQ(replaced.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(AnalyticsClient::visitorIdIn(file), replaced);
  std::filesystem::remove_all(dir);
}

}  // namespace
