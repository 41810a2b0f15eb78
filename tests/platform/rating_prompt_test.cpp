// The rating-prompt service on its own: its counts and conditions, when it asks, the dialog and
// its three answers, the reachability of the store, and counts that survive a restart and a kill.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "platform/services/RatingPrompt.h"
#include "platform/services/StateFile.h"
#include "support/TestCollector.h"
#include "support/TestRuntime.h"

namespace {

using namespace std::chrono_literals;
using platform::RatingPrompt;
using Outcome = platform::RatingPrompt::Outcome;
using testing_support::TestCollector;
using testing_support::TestRuntime;

// The parameters put events first because that is what the tests vary most, but the settings
// struct takes launches before events, so the two are swapped when passed on. For example
// tenSettings(0, 3) asks for 3 launches and 0 events.
platform::RatingPromptSettings tenSettings(int minEvents = 5, int minLaunches = 0, int minDays = 0, int coolDown = 0) {
  return {"org.example.game", "Rate This App", "If you like it please rate it.", "Rate Now", "Ask Me Later",
          "Don't ask again", minLaunches, minEvents, minDays, coolDown};
}

// A runtime, a store host on the loopback interface and a place for the counts.
struct PromptWorld {
  TestRuntime t;
  TestCollector store;
  // Seconds since the epoch, read by the prompt through the wallClock callback. Advancing the
  // runtime leaves it alone, so days pass for a prompt only through the dates in its state file.
  std::int64_t clock = 1'700'000'000;
  // Shared by every prompt made in this world, in the order reported; a test that makes a second
  // prompt clears it first.
  std::vector<Outcome> outcomes;

  // Each call names the same state file, so a second prompt from the same world picks up the
  // counts of the first. The clock callback captures this world, which therefore has to outlive
  // the prompt and stay where it is.
  platform::RatingPromptPlace place(const std::string& storePage = "") {
    platform::RatingPromptPlace p;
    p.stateFile = t.storageDir() / "rating.json";
    p.storePage = storePage.empty() ? "http://127.0.0.1:" + std::to_string(store.port()) + "/store/app" : storePage;
    p.dialogClip = "RatingDialog";
    p.reachTimeout = 2s;
    p.wallClock = [this] { return clock; };
    return p;
  }
  // The caller owns the prompt and must let it go before the world, since it refers to the runtime
  // and to outcomes. Declaring it after the world gives that order.
  std::unique_ptr<RatingPrompt> make(platform::RatingPromptSettings s = tenSettings(), const std::string& storePage = "") {
    auto p = std::make_unique<RatingPrompt>(t.rt(), std::move(s), place(storePage));
    p->onOutcome = [this](Outcome o) { outcomes.push_back(o); };
    return p;
  }
  // Runs the loop until the store check has answered (waiting on the loop's posts, not on the
  // clock), then lets the dialog fade in.
  void settle(const RatingPrompt& p) {
    // At most 400 waits of 25 ms, about 10 s, well above the 2 s reachTimeout, so a check that
    // never ends fails the test's expectations rather than hanging it. With no check under way the
    // loop is skipped.
    for (int i = 0; i < 400 && p.checking(); ++i) {
      t.loop().waitForPosted(25ms);
      t.advance(0ms);
    }
    t.advance(400ms);
  }
  // Taps the middle of the object, taken from its own coordinates to the stage's, and succeeds
  // only if that very object took the tap. A missing, hidden or covered button gives false.
  bool tap(const std::string& path) {
    auto* o = t.stage().find(path);
    if (!o || !o->shownOnStage()) return false;
    const auto centre = o->worldTransform().apply(o->localBounds().center());
    return t.stage().tapAt(centre) == o;
  }
};

TEST(RatingPrompt, AsksOnceTheEventsMeetTheConditionsAndShowsTheTenSettings) {
  PromptWorld w;
  auto p = w.make();
  p->appLaunched();
  for (int i = 1; i <= 4; ++i) {
    p->logEvent();
    EXPECT_FALSE(p->conditionsMet()) << i << " events";
  }
  w.settle(*p);
  EXPECT_TRUE(w.outcomes.empty());
  EXPECT_EQ(w.store.requests(), 0) << "nothing reaches for the store before the prompt is due";

  p->logEvent();
  EXPECT_TRUE(p->conditionsMet());
  // The fifth event starts the check from within logEvent; the loop has not run since.
  EXPECT_TRUE(p->checking());
  w.settle(*p);
  ASSERT_EQ(w.outcomes, std::vector<Outcome>{Outcome::Displayed});
  ASSERT_TRUE(p->showing());
  // A field that is not found yields a readable text, so the comparison fails with a message
  // instead of dereferencing null.
  auto text = [&](const std::string& path) {
    auto* tf = w.t.stage().findAs<platform::TextField>("ratingPrompt/card/" + path);
    return tf ? tf->text() : std::string("(missing)");
  };
  EXPECT_EQ(text("title_txt"), "Rate This App");
  EXPECT_EQ(text("message_txt"), "If you like it please rate it.");
  EXPECT_EQ(text("rate_btn/label_txt"), "Rate Now");
  EXPECT_EQ(text("later_btn/label_txt"), "Ask Me Later");
  EXPECT_EQ(text("never_btn/label_txt"), "Don't ask again");
  for (const char* path : {"title_txt", "message_txt", "rate_btn/label_txt", "later_btn/label_txt", "never_btn/label_txt"})
    EXPECT_FALSE(w.t.stage().findAs<platform::TextField>(std::string("ratingPrompt/card/") + path)->fit().ellipsized) << path;
}

TEST(RatingPrompt, EachAnswerIsReportedAndDecidesWhatComesNext) {
  struct Case {
    const char* button;
    Outcome outcome;
    bool opensStore;
    bool metAfter;     // "later" only postpones: resetting is its owner's choice
    bool countsAfter;  // whether events are still counted afterwards
  };
  // One event meets the conditions here and the cool-down is 0, so after "later" the count of 1
  // still satisfies them. The other two answers end both the asking and the counting.
  const Case cases[] = {
      {"rate_btn", Outcome::Rated, true, false, false},
      {"later_btn", Outcome::Declined, false, true, true},
      {"never_btn", Outcome::NeverAgain, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    PromptWorld w;
    auto p = w.make(tenSettings(1));
    p->appLaunched();
    p->logEvent();
    w.settle(*p);
    ASSERT_TRUE(p->showing());
    ASSERT_TRUE(w.tap("ratingPrompt/card/" + std::string(c.button)));
    EXPECT_EQ(w.outcomes, (std::vector<Outcome>{Outcome::Displayed, c.outcome}));
    EXPECT_FALSE(p->showing());
    // Tapped again before the loop advances, so the fade has had no time to remove the dialog.
    EXPECT_FALSE(w.tap("ratingPrompt/card/" + std::string(c.button))) << "each button acts once";
    w.t.advance(500ms);
    EXPECT_EQ(w.t.stage().find("ratingPrompt"), nullptr) << "the dialog has faded away";
    EXPECT_EQ(w.t.openedUrls(), c.opensStore ? std::vector<std::string>{w.place().storePage} : std::vector<std::string>{});
    EXPECT_EQ(p->conditionsMet(), c.metAfter);
    const int before = p->events();
    p->logEvent();
    EXPECT_EQ(p->events(), c.countsAfter ? before + 1 : before);
  }
}

TEST(RatingPrompt, WhileUpItCoversEverythingAndTakesEveryTap) {
  PromptWorld w;
  bool underTapped = false;
  auto under = std::make_unique<platform::Shape>(640, 1136, platform::Color::fromHex(0x3A5BC7));
  under->setName("screen");
  under->setTapListener([&] { underTapped = true; });
  // The stage takes ownership; the raw pointer is kept to reorder the screen later.
  auto* screen = w.t.stage().addChild(std::move(under));
  auto p = w.make(tenSettings(1));
  p->logEvent();
  w.settle(*p);
  ASSERT_TRUE(p->showing());
  // A screen that brings itself to the front stays under the prompt.
  w.t.stage().bringToFront(screen);
  // The screen is now the last child; the prompt needs the loop to run before it is on top again.
  w.t.advance(40ms);
  EXPECT_EQ(w.t.stage().childAt(w.t.stage().numChildren() - 1)->name(), "ratingPrompt");
  // Two points near opposite corners of the 640x1136 screen, both inside the shape underneath,
  // whose listener would set the flag.
  w.t.stage().tapAt({20, 20});
  w.t.stage().tapAt({620, 1100});
  EXPECT_FALSE(underTapped);
  ASSERT_TRUE(w.tap("ratingPrompt/card/later_btn"));
  w.t.advance(500ms);
  w.t.stage().tapAt({20, 20});
  EXPECT_TRUE(underTapped) << "taps reach the game again once the prompt is gone";
}

TEST(RatingPrompt, AStoreThatCannotBeReachedIsNetworkNotAvailableAndTheNextRunAsksAgain) {
  PromptWorld w;
  const std::string unreachable = "http://127.0.0.1:" + std::to_string(testing_support::closedLoopbackPort()) + "/store";
  {
    auto p = w.make(tenSettings(2), unreachable);
    p->appLaunched();
    p->logEvent();
    p->logEvent();
    w.settle(*p);
    EXPECT_EQ(w.outcomes, std::vector<Outcome>{Outcome::NetworkUnavailable});
    EXPECT_FALSE(p->showing());
    EXPECT_TRUE(p->conditionsMet()) << "the prompt is still due";
    p->appLaunched();  // back to the front within the same run: no prompt breaks into the game
    w.settle(*p);
    EXPECT_EQ(w.outcomes.size(), 1u);
  }
  w.outcomes.clear();
  // Reads the 2 events the first prompt left in the shared state file, so the launch alone is
  // enough to ask, this time with a store that listens.
  auto next = w.make(tenSettings(2));
  next->appLaunched();
  w.settle(*next);
  EXPECT_EQ(w.outcomes, std::vector<Outcome>{Outcome::Displayed});
  EXPECT_EQ(w.store.requests(), 0) << "the check connects to the store's host and sends nothing";
}

TEST(RatingPrompt, ResettingStartsTheCountsAgain) {
  PromptWorld w;
  auto p = w.make(tenSettings(3));
  p->appLaunched();
  for (int i = 0; i < 3; ++i) p->logEvent();
  EXPECT_TRUE(p->conditionsMet());
  // Both counts go, the 3 events and the 1 launch, so the next event counts as the first.
  p->resetConditions();
  EXPECT_FALSE(p->conditionsMet());
  EXPECT_EQ(p->events(), 0);
  EXPECT_EQ(p->launches(), 0);
  p->logEvent();
  EXPECT_EQ(p->events(), 1);
}

TEST(RatingPrompt, LaunchDayAndCoolDownConditions) {
  constexpr std::int64_t day = 86400;
  struct Case {
    const char* what;
    int minLaunches, minDays, coolDown;
    int launches;
    std::int64_t daysCounted;    // since the first launch or the last reset
    std::int64_t declinedDaysAgo;  // 0: never postponed
    bool met;
  };
  // Each pair sits on both sides of a limit and shows that reaching it is enough: with a cool-down
  // of 3, postponed 2 days ago is too soon and 3 days ago will do.
  const Case cases[] = {
      {"launches short", 3, 0, 0, 2, 0, 0, false},
      {"launches enough", 3, 0, 0, 3, 0, 0, true},
      {"days short", 0, 2, 0, 1, 1, 0, false},
      {"days enough", 0, 2, 0, 1, 2, 0, true},
      {"cooling down", 0, 0, 3, 1, 5, 2, false},
      {"cooled down", 0, 0, 3, 1, 5, 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PromptWorld w;
    // Written before the prompt is made, because the prompt reads its counts on construction. The
    // temporary stream closes the file at the end of the statement. For "cooling down", since is
    // 1700000000 - 5 * 86400 = 1699568000 and declined is 1699827200.
    std::ofstream(w.place().stateFile) << "{\"launches\": " << c.launches << ", \"events\": 0, \"since\": "
                                       << w.clock - c.daysCounted * day << ", \"declined\": "
                                       << (c.declinedDaysAgo ? w.clock - c.declinedDaysAgo * day : 0) << "}";
    // No events are required, so only the condition under test can hold the prompt back.
    // appLaunched is not called, as it would add to the launches in the file.
    auto p = w.make(tenSettings(0, c.minLaunches, c.minDays, c.coolDown));
    EXPECT_EQ(p->launches(), c.launches);
    EXPECT_EQ(p->conditionsMet(), c.met);
  }
}

TEST(RatingPrompt, CountsSurviveARestartAndAnUnreadableFileStartsAgain) {
  PromptWorld w;
  {
    auto p = w.make();
    p->appLaunched();
    p->logEvent();
    p->logEvent();
  }
  {
    auto p = w.make();
    EXPECT_EQ(p->events(), 2);
    EXPECT_EQ(p->launches(), 1);
  }
  // The JSON breaks off midway; even the events value that can be made out is not used.
  std::ofstream(w.place().stateFile) << "{ \"events\": 4, trunc";
  auto p = w.make();
  EXPECT_EQ(p->events(), 0);
  EXPECT_TRUE(w.t.traced("[RatingPrompt] its counts could not be read; counting starts again"));
  p->logEvent();
  EXPECT_EQ(p->events(), 1);
}

// A process counting events is killed (SIGKILL) at some moment of a burst: the file it leaves
// holds at least every count it reported done, and reads back.
TEST(RatingPrompt, CountsSurviveAKill) {
  std::random_device rd;
  const auto dir = std::filesystem::temp_directory_path() / ("vezur-rating-kill-" + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  const auto file = dir / "rating.json";
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The death signal covers only a parent that dies after prctl. If it died between fork and
    // prctl, the parent id has already changed, and the child leaves instead of counting for ever.
    if (getppid() != parent) _exit(3);
    // Built after the fork, so the child shares no runtime with the test process.
    TestRuntime t;
    platform::RatingPromptPlace place;
    place.stateFile = file;
    place.storePage = "http://127.0.0.1:1/";
    place.dialogClip = "RatingDialog";
    // A limit of a million events keeps the prompt from falling due during the burst.
    RatingPrompt p(t.rt(), tenSettings(1000000), place);
    for (int i = 1;; ++i) {
      p.logEvent();
      // Sent only after logEvent has returned, so a number in the pipe stands for a count already
      // reported done. _exit leaves without running the test program's own cleanup.
      if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
    }
  }
  // While the parent held a write end, the pipe would never reach its end and the draining loop
  // below would block.
  close(fds[1]);
  int last = 0;
  for (;;) {
    pollfd pf{fds[0], POLLIN, 0};
    // Gives up after 20 s without a report; the check on last then fails.
    if (poll(&pf, 1, 20000) <= 0) break;
    int v = 0;
    if (read(fds[0], &v, sizeof v) != static_cast<ssize_t>(sizeof v)) break;
    last = v;
    if (last >= 25) break;
  }
  kill(pid, SIGKILL);
  int status = 0;
  // Waits until the child is really gone, which also closes its write end.
  waitpid(pid, &status, 0);
  // The writer may have counted on after the last read above: what it reported before the kill landed
  // is still in the pipe, and the writer is gone, so the pipe ends once that is read.
  for (int v = 0; read(fds[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v);) last = v;
  close(fds[0]);
  // A child that left through _exit(3) or _exit(4) was not killed mid-burst and proves nothing.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  ASSERT_GE(last, 25);

  TestRuntime t;
  platform::RatingPromptPlace place;
  place.stateFile = file;
  place.storePage = "http://127.0.0.1:1/";
  place.dialogClip = "RatingDialog";
  RatingPrompt p(t.rt(), tenSettings(1000000), place);
  // The kill can land after a count is stored but before it is reported, hence the one extra: with
  // 31 as the last report, the file may hold 31 or 32.
  EXPECT_GE(p.events(), last) << "every count reported done is on the disk";
  EXPECT_LE(p.events(), last + 1);
  EXPECT_FALSE(t.traced("[RatingPrompt] its counts could not be read; counting starts again"));
  std::filesystem::remove_all(dir);
}

}  // namespace
