// Whole lifeline uses in a running game, through the real lifeline manager and game screen:
// the player taps a lifeline button and the effect clip's frames decide when the answer burns,
// the clock freezes, the answer is revealed, and when the screen is the player's again. The
// Bible pop-up counts down by the level's Bible time, or waits for its button after a freeze.
#include <cmath>
#include <numbers>

#include "lifelines/LifelineGame.h"

namespace lifelines_testing {
namespace {

const char* const kShockBtn = "gameView/lighting_btn_mov";
const char* const kFreezeBtn = "gameView/freeze_btn_mov";
const char* const kCallBtn = "gameView/call_zibbo_btn_mov";
const char* const kBibleBtn = "gameView/bible_btn_mov";

TEST(LifelineScenario, AShockBurnsOnFrame66InFrontAndTheClockRunsAgainOnlyAfterFrame150) {
  LifelineGame g;
  VI_NEEDS_LIFELINE_CLIPS();
  ASSERT_TRUE(g.h().tap(kShockBtn));
  auto* shock = g.manager().shockLL();
  ASSERT_NE(shock, nullptr);
  auto* clip = g.timelineOf(shock);
  EXPECT_TRUE(shock->visible());
  EXPECT_TRUE(g.inFront(shock)) << "the shock plays behind something";
  EXPECT_FALSE(g.timer().isRunning());

  ASSERT_TRUE(g.untilFrame(clip, 65));
  EXPECT_EQ(g.burntAnswers(), 0) << "burnt before the strike";
  g.frames(1);
  ASSERT_EQ(clip->currentFrame(), 66);
  EXPECT_EQ(g.burntAnswers(), 1) << "the strike did not burn an answer";
  EXPECT_NE(g.answerLabel(g.view().correctSlot()), "burn") << "the right answer burnt";
  EXPECT_TRUE(shock->visible());
  EXPECT_TRUE(g.inFront(shock));

  ASSERT_TRUE(g.untilFrame(clip, 149));
  EXPECT_FALSE(g.timer().isRunning()) << "the clock ran again before the shock ended";
  EXPECT_TRUE(g.view().isLocked());
  g.frames(1);
  EXPECT_FALSE(shock->visible());
  EXPECT_TRUE(g.timer().isRunning()) << "the clock did not run again after the shock";
  EXPECT_FALSE(g.view().isLocked());
  EXPECT_TRUE(g.h().runtime().traced("hideItForReal"));
  EXPECT_TRUE(g.h().runtime().traced("shockDestory!!!! shock"));
  EXPECT_EQ(g.burntAnswers(), 1);
}

TEST(LifelineScenario, AFreezeFreezesTheClockOnFrame94AndGivesTheScreenBackOnFrame211) {
  LifelineGame g;
  VI_NEEDS_LIFELINE_CLIPS();
  ASSERT_TRUE(g.h().tap(kFreezeBtn));
  auto* freeze = g.manager().freezeLL();
  ASSERT_NE(freeze, nullptr);
  auto* clip = g.timelineOf(freeze);
  EXPECT_TRUE(g.inFront(freeze));
  ASSERT_TRUE(g.untilFrame(clip, 93));
  EXPECT_FALSE(g.timer().isTimeFrozen());
  EXPECT_FALSE(g.h().shown("gameView/ice"));
  g.frames(1);
  ASSERT_EQ(clip->currentFrame(), 94);
  EXPECT_TRUE(g.timer().isTimeFrozen()) << "the clock did not freeze as the frost reached it";
  EXPECT_TRUE(g.h().shown("gameView/ice"));
  EXPECT_FALSE(g.timer().isRunning());

  ASSERT_TRUE(g.untilFrame(clip, 210));
  EXPECT_TRUE(g.view().isLocked());
  EXPECT_TRUE(freeze->visible());
  g.frames(1);
  EXPECT_FALSE(g.view().isLocked()) << "the screen stays locked after the freeze";
  EXPECT_FALSE(freeze->visible());
  EXPECT_EQ(clip->currentFrameLabel(), "idle");
  EXPECT_FALSE(g.timer().isRunning()) << "a frozen clock ran again";
  // The answers are the player's again.
  ASSERT_TRUE(g.h().tap("gameView/answer_2_mov"));
  EXPECT_EQ(g.answerLabel(2), "correct");
}

TEST(LifelineScenario, ACallRevealsOnFrame75AndCountsAsRightTwoSecondsLater) {
  LifelineGame g;
  VI_NEEDS_LIFELINE_CLIPS();
  const int tally = g.player().getCorrectAnswerTally();
  ASSERT_TRUE(g.h().tap(kCallBtn));
  auto* call = g.manager().callZibboLL();
  ASSERT_NE(call, nullptr);
  auto* clip = g.timelineOf(call);
  EXPECT_TRUE(g.inFront(call));
  ASSERT_TRUE(g.untilFrame(clip, 74));
  EXPECT_EQ(g.answerLabel(2), "idle");
  g.frames(1);
  ASSERT_EQ(clip->currentFrame(), 75);
  EXPECT_EQ(g.answerLabel(2), "correct") << "no reveal on frame 75";
  const auto revealed = g.h().runtime().loop().now();

  // The clip ends on frame 122, about 1.6 s after the reveal; the answer counts at 2 s either way.
  auto sinceReveal = [&] { return g.h().runtime().loop().now() - revealed; };
  bool endedBeforeCount = false;
  while (sinceReveal() + std::chrono::milliseconds(34) < std::chrono::milliseconds(2000)) {
    g.frames(1);
    endedBeforeCount |= !call->visible();
    ASSERT_EQ(g.player().getCorrectAnswerTally(), tally) << "counted before its 2 s";
  }
  g.h().advance(std::chrono::milliseconds(1999) - sinceReveal());
  EXPECT_EQ(g.player().getCorrectAnswerTally(), tally) << "counted before its 2 s";
  EXPECT_TRUE(endedBeforeCount);
  EXPECT_TRUE(g.view().isLocked()) << "the call gave the screen back before the question ended";
  g.h().advance(std::chrono::milliseconds(1));
  EXPECT_EQ(g.player().getCorrectAnswerTally(), tally + 1) << "the reveal did not count as right";
}

// The count does not wait for the clip: with its timeline held after the reveal (a window
// nobody sees holds every timeline; delays run on), frame 122 comes long after the count,
// and its end of the use counts nothing a second time.
TEST(LifelineScenario, ACallCountsAsRightTwoSecondsAfterTheRevealEvenBeforeItsClipHasEnded) {
  LifelineGame g;
  VI_NEEDS_LIFELINE_CLIPS();
  const int tally = g.player().getCorrectAnswerTally();
  const int lives = g.player().getLives();
  const int score = g.player().getScore();
  const int pager = vz::Game::getInstance().getPager();
  ASSERT_TRUE(g.h().tap(kCallBtn));
  auto* call = g.manager().callZibboLL();
  ASSERT_NE(call, nullptr);
  auto* clip = g.timelineOf(call);
  ASSERT_TRUE(g.untilFrame(clip, 75));
  ASSERT_EQ(g.answerLabel(2), "correct");
  auto& loop = g.h().runtime().loop();
  const auto revealed = loop.now();
  loop.holdFrames(true);

  g.h().advance(1999ms);
  EXPECT_EQ(g.player().getCorrectAnswerTally(), tally) << "counted before its 2 s";
  g.h().advance(1ms);
  EXPECT_EQ(loop.now() - revealed, 2000ms);
  EXPECT_EQ(clip->currentFrame(), 75) << "the clip moved while held";
  EXPECT_TRUE(call->visible());
  EXPECT_EQ(g.player().getCorrectAnswerTally(), tally + 1) << "the count waited for the clip";

  // Long enough for the next question to be asked behind the held clip.
  g.h().advance(3s);
  EXPECT_EQ(vz::Game::getInstance().getPager(), pager + 1);
  loop.holdFrames(false);
  ASSERT_TRUE(g.h().advanceUntil([&] { return !call->visible(); }, 3s)) << "the clip never ended";
  EXPECT_EQ(clip->currentFrameLabel(), "idle");
  g.h().advance(3s);
  EXPECT_EQ(g.player().getCorrectAnswerTally(), tally + 1) << "counted twice";
  EXPECT_EQ(g.player().getScore(), score + vz::Game::getInstance().getPoints()) << "scored twice";
  EXPECT_EQ(g.player().getLives(), lives);
  EXPECT_EQ(vz::Game::getInstance().getPager(), pager + 1) << "a second next question";
}

// A player who puts the window away just after the reveal: nobody sees the clip, so it holds
// on its frame and its use does not end, and the pause asked for waits for it. The answer
// still counts at 2 s, but nothing more of the game moves until the player is back and has
// closed the pause card: no next question runs out in the background.
TEST(LifelineScenario, AWindowPutAwayAfterTheCallsRevealLosesNothingInTheBackground) {
  GameSetup s;
  s.cpuArch = "ARM";
  LifelineGame g(s);
  VI_NEEDS_LIFELINE_CLIPS();
  const int tally = g.player().getCorrectAnswerTally();
  const int lives = g.player().getLives();
  const int pager = vz::Game::getInstance().getPager();
  ASSERT_TRUE(g.h().tap(kCallBtn));
  auto* call = g.manager().callZibboLL();
  ASSERT_NE(call, nullptr);
  auto* clip = g.timelineOf(call);
  ASSERT_TRUE(g.untilFrame(clip, 75));
  auto& loop = g.h().runtime().loop();
  const auto revealed = loop.now();
  g.frames(5);
  loop.holdFrames(true);
  g.h().runtime().rt().deactivated.emit();

  g.h().advance(2000ms - (loop.now() - revealed));
  EXPECT_EQ(g.player().getCorrectAnswerTally(), tally + 1) << "the count waited for the clip";
  g.h().advance(60s);
  EXPECT_EQ(vz::Game::getInstance().getPager(), pager) << "the next question was asked behind the player's back";
  EXPECT_FALSE(g.timer().isRunning());
  EXPECT_EQ(g.player().getLives(), lives) << "a life was lost in the background";
  EXPECT_TRUE(call->visible());

  loop.holdFrames(false);
  g.h().runtime().rt().activated.emit();
  ASSERT_TRUE(g.h().advanceUntil([&] { return !call->visible(); }, 3s)) << "the clip never ended";
  g.h().advance(450ms);
  ASSERT_TRUE(g.h().shown("pausePanel")) << "the pause asked for never came";
  g.h().advance(10s);
  EXPECT_EQ(vz::Game::getInstance().getPager(), pager) << "the next question came under the pause card";
  ASSERT_TRUE(g.h().tap("pausePanel/close_btn"));
  EXPECT_TRUE(g.h().advanceUntil([&] { return g.timer().isRunning(); }, 5s)) << "no next question after the pause";
  EXPECT_EQ(vz::Game::getInstance().getPager(), pager + 1);
  EXPECT_EQ(g.player().getCorrectAnswerTally(), tally + 1) << "counted twice";
  EXPECT_EQ(g.player().getLives(), lives);
}

TEST(LifelineScenario, AStartWithNoCreditShowsNothing) {
  GameSetup s;
  s.credits = 0;
  LifelineGame g(s);
  VI_NEEDS_LIFELINE_CLIPS();
  // The buttons take no tap without a credit; the manager is asked directly, as another caller could.
  for (const char* ll : {"shock", "freeze", "call"}) {
    SCOPED_TRACE(ll);
    g.manager().Uselifeline(ll);
    g.frames(3);
    for (auto* e : {static_cast<vz::VezurIzavur*>(g.manager().shockLL()),
                    static_cast<vz::VezurIzavur*>(g.manager().freezeLL()),
                    static_cast<vz::VezurIzavur*>(g.manager().callZibboLL())}) {
      EXPECT_FALSE(e->visible()) << e->name();
    }
  }
  g.frames(240);
  EXPECT_EQ(g.burntAnswers(), 0);
  EXPECT_FALSE(g.timer().isTimeFrozen());
}

// The pop-up's countdown as each level's Bible time runs it, from the tap on the Bible button.
TEST(LifelineScenario, TheBiblePopUpCountsDownByTheLevelsBibleTime) {
  struct Case {
    std::string level;
    int seconds;
  };
  for (const Case& c : {Case{"hard", 5}, Case{"easy", 25}, Case{"med", 20}}) {
    SCOPED_TRACE(c.level);
    GameSetup s;
    s.level = c.level;
    LifelineGame g(s);
    VI_NEEDS_LIFELINE_CLIPS();
    ASSERT_TRUE(g.h().tap(kBibleBtn));
    auto* bible = g.manager().bibleLL();
    ASSERT_NE(bible, nullptr);
    auto* device = g.timelineOf(bible);
    // The pop-up fades in over a second, then shows and counts.
    ASSERT_TRUE(g.h().advanceUntil([&] { return g.modal().shownOnStage(); }, 2s));
    EXPECT_TRUE(g.modal().isCounting());
    EXPECT_EQ(g.modal().timeLimit(), c.seconds);
    auto* face = g.h().stage().findAs<platform::Clip>("modalView/timebomb");
    auto* fast = g.h().stage().findAs<platform::Clip>("modalView/timebomb/fastClock");
    const auto* ring = g.modal().ring();
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(face->currentLabel(), c.seconds == 5 ? "fast" : "idle");
    std::vector<int> fastFrames{fast->currentFrame()};
    std::vector<int> angles;
    int deviceWraps = 0, last = device->currentFrame();
    for (int second = 1; second < c.seconds; ++second) {
      for (int f = 0; f < 30; ++f) {
        g.frames(1);
        if (device->currentFrame() < last) {
          ++deviceWraps;
          EXPECT_EQ(device->currentFrame(), 65);
        }
        last = device->currentFrame();
      }
      ASSERT_TRUE(g.modal().shownOnStage()) << "closed early, after " << second << " s";
      fastFrames.push_back(fast->currentFrame());
      if (!ring->segments().empty()) {
        const auto p = ring->segments().back().to;
        double deg = std::atan2(p.y - 30, p.x - 30) * 180 / std::numbers::pi;
        if (deg < -0.5) deg += 360;
        angles.push_back(static_cast<int>(std::lround(deg)));
      }
    }
    EXPECT_TRUE(bible->visible()) << "the device closed while the pop-up is open";
    EXPECT_FALSE(g.timer().isRunning());
    const auto before = g.tracking().trackedEvents().size();
    g.h().advanceUntil([&] { return !g.modal().visible(); }, 2s);
    EXPECT_FALSE(g.modal().visible()) << "the pop-up did not close by itself";
    EXPECT_FALSE(bible->visible());
    EXPECT_EQ(g.tracking().trackedEvents().size(), before) << "the countdown's end sent an event";
    EXPECT_TRUE(g.timer().isRunning()) << "the question clock did not run on";
    EXPECT_FALSE(g.view().isLocked());

    if (c.seconds == 5) {
      EXPECT_EQ(fastFrames, (std::vector<int>{1, 2, 3, 4, 5}));
      EXPECT_TRUE(angles.empty());
    } else {
      ASSERT_GE(angles.size(), 5u);
      if (c.seconds == 25) {
        EXPECT_EQ(std::vector<int>(angles.begin(), angles.begin() + 5), (std::vector<int>{14, 29, 43, 58, 72}));
      } else {
        for (std::size_t i = 0; i < angles.size(); ++i) EXPECT_EQ(angles[i], 18 * static_cast<int>(i + 1));
      }
    }
    if (c.seconds >= 20) {
      EXPECT_GE(deviceWraps, 2) << "the open device did not loop";
    }
  }
}

TEST(LifelineScenario, AfterAFreezeTheBiblePopUpWaitsForItsButton) {
  LifelineGame g;
  VI_NEEDS_LIFELINE_CLIPS();
  ASSERT_TRUE(g.h().tap(kFreezeBtn));
  ASSERT_TRUE(g.h().advanceUntil([&] { return !g.view().isLocked(); }, 10s));
  ASSERT_TRUE(g.timer().isTimeFrozen());
  ASSERT_TRUE(g.h().tap(kBibleBtn));
  ASSERT_TRUE(g.h().advanceUntil([&] { return g.modal().shownOnStage(); }, 2s));
  EXPECT_FALSE(g.modal().isCounting());
  EXPECT_EQ(g.modal().ring(), nullptr) << "a ring without a countdown";
  EXPECT_EQ(g.h().stage().findAs<platform::Clip>("modalView/timebomb")->currentLabel(), "idle");
  g.h().advance(60s);
  EXPECT_TRUE(g.modal().shownOnStage()) << "closed without its button";
  EXPECT_TRUE(g.manager().bibleLL()->visible());

  ASSERT_TRUE(g.h().tap("modalView/close_pop_btn"));
  EXPECT_FALSE(g.modal().visible());
  EXPECT_FALSE(g.manager().bibleLL()->visible());
  EXPECT_EQ(g.eventsNamed("Close Bible POP Button"), 1u);
  EXPECT_FALSE(g.timer().isRunning()) << "closing the pop-up ran a frozen clock";
  EXPECT_FALSE(g.view().isLocked());
}

TEST(LifelineScenario, TheVersesCharacterReferencesShowAsTheirCharacters) {
  GameSetup s;
  s.verse = "And he said, &quot;Behold the Lamb of God&#8212;which taketh away the sin of the world.&quot;";
  s.reference = "John 1:29";
  LifelineGame g(s);
  VI_NEEDS_LIFELINE_CLIPS();
  ASSERT_TRUE(g.h().tap(kBibleBtn));
  ASSERT_TRUE(g.h().advanceUntil([&] { return g.modal().shownOnStage(); }, 2s));
  EXPECT_EQ(g.h().text("modalView/bible_passage"),
            "And he said, \"Behold the Lamb of God\u2014which taketh away the sin of the world.\" - John 1:29");
  ASSERT_TRUE(g.h().tap("modalView/close_pop_btn"));
  EXPECT_TRUE(g.timer().isRunning());
}

}  // namespace
}  // namespace lifelines_testing
