#include <cmath>
#include <vector>

#include "play/PlayFixture.h"

namespace {

using namespace play_testing;
using platform::Color;
using vz::GameTimer;

// The game up to the main menu, a level chosen as the level panel does, and the game screen's
// timer bar at hand. The clock is started by the tests themselves, as the screen does when a
// question opens.
class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.startAtMainMenu();
    auto* gv = h.app().gameView;
    if (!gv->find(GameTimer::kBarPath)) {
      // The game screen's artwork is not in yet: give it a time line of its own.
      auto line = platform::Clip::create("TimeLine");
      line->setName("time_line");
      gv->addChild(std::move(line));
    }
    onboardingSeen();
  }

  void choose(const std::string& level) {
    chooseLevel(level);
    ASSERT_NE(timer().timeBar(), nullptr) << "the timer did not take the game screen's bar";
  }
  void start() {
    timer().startTimer();
    t0 = now();
    ASSERT_GT(timer().totalWidth(), 0) << "the bar has no width to shrink";
  }

  GameTimer& timer() { return GameTimer::getInstance(); }
  platform::DisplayObject* bar() { return timer().timeBar(); }
  platform::TimePoint now() { return h.runtime().loop().now(); }
  long msSinceStart() { return std::chrono::duration_cast<std::chrono::milliseconds>(now() - t0).count(); }
  // Advances to `ms` after the start of the question.
  void advanceTo(long ms) {
    const long left = ms - msSinceStart();
    if (left > 0) h.advance(std::chrono::milliseconds(left));
  }
  // After a time-up the game screen hands on to the game, which clears the board and opens the
  // next question with a clock of its own; let that happen, then leave the clock idle.
  void endQuestion() {
    h.advance(2100ms);
    timer().resetTimer();
  }
  double widthAtTick(int t) {
    const int n = timer().clockSet();
    return std::floor(double(n - t) / double(n) * timer().totalWidth());
  }

  GameHarness h;
  platform::TimePoint t0{};
};

void expectTint(Color got, Color want, const std::string& what) {
  EXPECT_NEAR(got.r, want.r, 2) << what;
  EXPECT_NEAR(got.g, want.g, 2) << what;
  EXPECT_NEAR(got.b, want.b, 2) << what;
}

struct LevelRow {
  const char* level;
  int clockSet;
  int amberTick;
  int redFromTick;
};

// Per level: the bar shrinks one step per second and is green, then amber from the amber tick,
// then red from the red tick on; the time is up about 0.3 s after the last tick.
TEST_F(TimerTest, BarShrinksAndTintsTickByTick) {
  const LevelRow rows[] = {{"easy", 30, 15, 20}, {"med", 20, 10, 14}, {"hard", 5, 3, 4}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.level);
    choose(row.level);
    start();
    ASSERT_EQ(timer().clockSet(), row.clockSet);
    const double full = timer().totalWidth();
    h.advance(1ms);  // the zero-length green lands on the first turn
    expectTint(bar()->tint(), GameTimer::kGreen, "at the start");
    EXPECT_DOUBLE_EQ(bar()->width(), full);

    const int dangerStopsBefore = vz::SoundControl::getInstance().dangerSoundStops();
    for (int t = 1; t <= row.clockSet; ++t) {
      advanceTo(t * 1000L - 10);
      EXPECT_EQ(timer().ticksFired(), t - 1) << "before tick " << t;
      // Nearly a second after the tick: its width step is done, its tint almost so.
      advanceTo(t * 1000L + 990);
      EXPECT_EQ(timer().ticksFired(), t);
      EXPECT_DOUBLE_EQ(bar()->width(), widthAtTick(t)) << "tick " << t;
      const Color want = t < row.amberTick ? GameTimer::kGreen : t < row.redFromTick ? GameTimer::kAmber : GameTimer::kRed;
      expectTint(bar()->tint(), want, "tick " + std::to_string(t));
      if (t < row.clockSet) {
        EXPECT_FALSE(timer().isTimeUp()) << "tick " << t;
      }
    }
    EXPECT_DOUBLE_EQ(bar()->width(), 0);
    EXPECT_TRUE(timer().isTimeUp());
    EXPECT_TRUE(vz::LifeLines::getInstance().isLockedDown()) << "time up locks the lifelines";
    EXPECT_GT(vz::SoundControl::getInstance().dangerSoundStops(), dangerStopsBefore);
    endQuestion();
  }
}

TEST_F(TimerTest, TimeIsUpAboutAThirdOfASecondAfterTheLastTick) {
  for (const char* level : {"easy", "hard"}) {
    SCOPED_TRACE(level);
    choose(level);
    start();
    const long last = timer().clockSet() * 1000L;
    advanceTo(last + 250);
    EXPECT_FALSE(timer().isTimeUp());
    ASSERT_TRUE(h.advanceUntil([&] { return timer().isTimeUp(); }, 1s));
    EXPECT_GE(msSinceStart(), last + 300);
    EXPECT_LE(msSinceStart(), last + 340);
    EXPECT_EQ(timer().secondsLeft(), 0);
    EXPECT_FALSE(timer().isRunning());
    // Nothing ticks any more.
    h.advance(900ms);
    EXPECT_EQ(timer().ticksFired(), timer().clockSet());
    endQuestion();
  }
}

// A pause between two ticks, or in the middle of a width step: the next tick comes a full
// second after the resume, a step cut short lands at once, and the question gets exactly its
// number of ticks.
TEST_F(TimerTest, PauseAndResumeKeepTheCountAndWaitAFullSecond) {
  struct Row {
    const char* what;
    long pauseAt;  // ms after the start
  };
  const Row rows[] = {{"half-way between ticks", 2500}, {"during a width step", 2150}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    choose("med");
    start();
    advanceTo(row.pauseAt);
    const int fired = timer().ticksFired();
    ASSERT_EQ(fired, 2);
    const int stepsAtPause = timer().stepsDone();
    timer().pauseGame();
    EXPECT_FALSE(timer().isRunning());
    const double widthAtPause = bar()->width();
    h.advance(10s);
    EXPECT_EQ(timer().ticksFired(), fired) << "no ticks while paused";
    EXPECT_DOUBLE_EQ(bar()->width(), widthAtPause) << "the bar stands still while paused";

    timer().resumeTimer();
    const auto resumedAt = now();
    EXPECT_EQ(vz::Tracking::getInstance().getCurrentScene(), "Game");
    // The step of tick 2 is complete now, whether or not the pause had cut it short.
    EXPECT_EQ(timer().stepsDone(), 2);
    EXPECT_DOUBLE_EQ(bar()->width(), widthAtTick(2));
    if (row.pauseAt == 2150) {
      EXPECT_EQ(stepsAtPause, 1) << "the pause did cut a step short";
    }

    h.advance(990ms);
    EXPECT_EQ(timer().ticksFired(), fired) << "a resumed clock waits a full second";
    h.advance(20ms);
    EXPECT_EQ(timer().ticksFired(), fired + 1);

    ASSERT_TRUE(h.advanceUntil([&] { return timer().isTimeUp(); }, 30s));
    EXPECT_EQ(timer().ticksFired(), timer().clockSet());
    const auto sinceResume = std::chrono::duration_cast<std::chrono::milliseconds>(now() - resumedAt).count();
    EXPECT_NEAR(sinceResume, (timer().clockSet() - fired) * 1000L + 300, 40);
    endQuestion();
  }
}

TEST_F(TimerTest, PausingAnIdleTimerChangesNothing) {
  choose("easy");
  timer().pauseGame();
  timer().stopTimer();
  timer().resetTimer();
  timer().resumeTimer();
  EXPECT_FALSE(timer().isRunning());
  EXPECT_EQ(timer().ticksFired(), 0);
  start();
  h.advance(1010ms);
  EXPECT_EQ(timer().ticksFired(), 1);
}

// Resuming after the time is up only reports the scene: the question has ended once, with one
// life lost and one move to the next question.
TEST_F(TimerTest, ResumeAfterTimeUpOnlyReportsTheScene) {
  choose("hard");
  start();
  ASSERT_TRUE(h.advanceUntil([&] { return timer().isTimeUp(); }, 10s));
  auto& player = vz::Player::getInstance();
  ASSERT_EQ(player.getLives(), 3);
  auto& tracking = vz::Tracking::getInstance();
  tracking.changeScene("Pause", false);
  const auto reported = tracking.reportedScenes().size();
  const int steps = timer().stepsDone();

  // A panel opened and closed in the pause before the next question.
  h.advance(200ms);
  timer().pauseGame();
  timer().resumeTimer();
  EXPECT_EQ(tracking.getCurrentScene(), "Game");
  EXPECT_EQ(tracking.reportedScenes().size(), reported + 1);
  EXPECT_FALSE(timer().isRunning());
  EXPECT_TRUE(timer().isTimeUp());
  h.advance(600ms);
  EXPECT_EQ(timer().stepsDone(), steps);
  EXPECT_EQ(timer().ticksFired(), timer().clockSet());
  EXPECT_EQ(player.getLives(), 3);

  h.advance(4s);
  EXPECT_EQ(player.getLives(), 3);
  EXPECT_EQ(vz::Game::getInstance().getPager(), 1) << "the next question is asked for once";
}

TEST_F(TimerTest, FreezeHoldsTheBarInIceBlueUntilTheQuestionEnds) {
  choose("easy");
  start();
  advanceTo(19500);  // past the amber tick, before the danger zone
  const int fired = timer().ticksFired();
  const double width = bar()->width();
  timer().freezeTime();
  EXPECT_TRUE(timer().isTimeFrozen());
  advanceTo(21000);
  expectTint(bar()->tint(), GameTimer::kIce, "frozen");
  const int dangerStops = vz::SoundControl::getInstance().dangerSoundStops();

  // A panel opened and closed does not restart a frozen clock.
  timer().pauseGame();
  timer().resumeTimer();
  h.advance(20s);
  EXPECT_EQ(timer().ticksFired(), fired);
  EXPECT_DOUBLE_EQ(bar()->width(), width);
  expectTint(bar()->tint(), GameTimer::kIce, "still frozen");
  EXPECT_FALSE(timer().isTimeUp());
  EXPECT_GE(vz::SoundControl::getInstance().dangerSoundStops(), dangerStops);

  // The next question starts afresh: unfrozen, full bar, green.
  timer().resetTimer();
  EXPECT_FALSE(timer().isTimeFrozen());
  start();
  h.advance(1ms);
  EXPECT_DOUBLE_EQ(bar()->width(), timer().totalWidth());
  expectTint(bar()->tint(), GameTimer::kGreen, "next question");
  h.advance(1010ms);
  EXPECT_EQ(timer().ticksFired(), 1);
}

TEST_F(TimerTest, EveryQuestionStartsWithAFullBar) {
  choose("hard");
  start();
  const double full = timer().totalWidth();
  ASSERT_TRUE(h.advanceUntil([&] { return timer().isTimeUp(); }, 10s));
  EXPECT_DOUBLE_EQ(bar()->width(), 0);
  // The game moves on to the next question, which starts its own clock.
  ASSERT_TRUE(h.advanceUntil([&] { return timer().isRunning(); }, 3s));
  EXPECT_FALSE(timer().isTimeUp());
  EXPECT_EQ(timer().ticksFired(), 0);
  EXPECT_DOUBLE_EQ(bar()->width(), full);
  EXPECT_DOUBLE_EQ(timer().totalWidth(), full);
  h.advance(1500ms);
  EXPECT_DOUBLE_EQ(bar()->width(), widthAtTick(1));
}

// A player who has not seen the onboarding help gets it after the step of tick BibleHelp - 1.
template <class P = vz::Player>
void onboardingCase(GameHarness& h, const std::string& level, int afterTick) {
  auto& timer = GameTimer::getInstance();
  auto& help = *h.app().onBoardingView;
  chooseLevel(level);
  const int shownBefore = help.helpShown();
  timer.startTimer();
  const auto t0 = h.runtime().loop().now();
  auto at = [&](long ms) {
    const auto left = std::chrono::milliseconds(ms) - (h.runtime().loop().now() - t0);
    if (left.count() > 0) h.advance(std::chrono::duration_cast<platform::Duration>(left));
  };
  at(afterTick * 1000L + 250);
  EXPECT_EQ(help.helpShown(), shownBefore) << level << ": too early";
  at(afterTick * 1000L + 350);
  EXPECT_EQ(help.helpShown(), shownBefore + 1) << level << ": after tick " << afterTick;
  timer.resetTimer();
}

TEST(TimerOnboarding, ComesAfterTheLevelsBibleHelpTick) {
  // A fresh profile per level: the help is shown once per profile.
  const std::pair<const char*, int> rows[] = {{"easy", 2}, {"med", 4}, {"hard", 2}};
  for (const auto& [level, tick] : rows) {
    GameHarness h;
    h.startAtMainMenu();
    ASSERT_EQ(vz::Player::getInstance().getOnBoardingValue(), 0);
    onboardingCase(h, level, tick);
  }
}

TEST_F(TimerTest, LifelineFlagAndBibleSeconds) {
  const std::pair<const char*, int> rows[] = {{"easy", 25}, {"med", 20}, {"hard", 5}};
  for (const auto& [level, seconds] : rows) {
    choose(level);
    EXPECT_EQ(timer().getbibleClockSetValue(), seconds) << level;
  }
  EXPECT_TRUE(timer().setLifeLineFlag(true));
  EXPECT_TRUE(timer().getLifeLineFlagStatus());
}

}  // namespace
