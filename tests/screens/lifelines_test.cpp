// The lifeline row and the lifeline manager, through taps on the game screen: each button's look
// by the lifeline's state, a use from the tap to its end, and what the lock and the credits do.
#include "screens/PanelsFixture.h"

namespace screens_testing {
namespace {

// --- the buttons as a question opens ------------------------------------------------------------

TEST(LifelineButtons, EachButtonShowsItsLifelinesState) {
  struct Expect {
    std::string lifeline, label, badge, figure;
    double gauge;
    bool wired;
  };
  struct Case {
    const char* name;
    std::function<void()> setup;
    std::vector<Expect> buttons;
  };
  const Case cases[] = {
      {"a new player, the shock on its way at 3 of 5",
       [] { setUnlockProgress(1, 3); },
       {{"bible", "ready", "owned", "1", -100, true},
        {"shock", "idle", "locked", "0", -60, false},
        {"freeze", "idle", "locked", "0", 0, false},
        {"call", "idle", "locked", "0", 0, false}}},
      {"the call next, 20 of 45 on its way",
       [] {
         setLifeline("shock", {true, true, 3});
         setLifeline("freeze", {true, true, 1});
         setUnlockProgress(3, 20);
       },
       {{"shock", "ready", "owned", "3", -100, true},
        {"freeze", "ready", "owned", "1", -100, true},
        {"call", "idle", "locked", "0", -100.0 * 20 / 45, false}}},
      {"ready, empty, and unlocked but not downloaded",
       [] {
         setLifeline("shock", {true, true, 2});
         setLifeline("freeze", {true, true, 0});
         setLifeline("call", {true, false, 1});
         setUnlockProgress(4, 0);
       },
       {{"shock", "ready", "owned", "2", -100, true},
        {"freeze", "idle", "owned", "0", 0, false},
        {"call", "idle", "unlocked", "1", -100, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LifelineGame g({simpleMC()}, "easy", c.setup);
    g.h().advance(1100ms);  // the gauges fill over a second
    for (const auto& e : c.buttons) {
      SCOPED_TRACE(e.lifeline);
      EXPECT_EQ(g.buttonLabel(e.lifeline), e.label);
      EXPECT_EQ(g.badge(e.lifeline), e.badge);
      EXPECT_EQ(g.figure(e.lifeline), e.figure);
      EXPECT_NEAR(g.gauge(e.lifeline), e.gauge, 0.01);
      EXPECT_EQ(g.wired(e.lifeline), e.wired);
      if (!e.wired) {
        EXPECT_FALSE(g.fingerOn(button(e.lifeline))) << "a button that is not ready took a tap";
      }
    }
  }
}

// The last credit goes at the tap; at the next question the button is empty.
TEST(LifelineButtons, TheLastCreditShowsZeroAtOnceAndTheNextQuestionFindsItEmpty) {
  LifelineGame g({simpleMC()}, "easy", [] { allReady(1); });
  ASSERT_TRUE(g.h().tap(button("shock")));
  EXPECT_EQ(g.figure("shock"), "0");
  EXPECT_EQ(g.credits("shock"), 0);
  EXPECT_EQ(g.buttonLabel("shock"), "idle");
  g.h().advance(600ms);
  EXPECT_NEAR(g.gauge("shock"), 0, 0.01) << "the used button's gauge empties in half a second";
  g.shockRunsItsCourse();
  ASSERT_TRUE(g.h().tap(GameScreen::answer(g.view().correctSlot())));
  g.h().advance(3100ms);  // the next question is up and its gauges have filled
  EXPECT_EQ(g.buttonLabel("shock"), "idle");
  EXPECT_EQ(g.badge("shock"), "owned");
  EXPECT_NEAR(g.gauge("shock"), 0, 0.01);
  EXPECT_FALSE(g.wired("shock"));
  EXPECT_EQ(g.buttonLabel("freeze"), "ready") << "an unused lifeline is ready again";
}

// --- a tap on each button --------------------------------------------------------------------------

TEST(LifelineButtons, ATapStartsTheLifelineSpendsItsCreditAndSendsItsEvent) {
  struct Case {
    std::string lifeline, action, label;
  };
  const Case cases[] = {
      {"bible", "Bible Lifeline Button Pressed", "lifeline"},
      {"shock", "Shock Zibbo Lifeline Button Pressed", "lifeline"},
      {"freeze", "Freeze Zibbo Lifeline Button Pressed", "lifeline"},
      {"call", "Call Zibbo Lifeline Button Pressed", "Lifeline"},  // with a capital letter
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lifeline);
    LifelineGame g({simpleMC()}, "easy", [] { allReady(2); });
    g.h().advance(1500ms);
    auto& sound = vz::SoundControl::getInstance();
    const int overSounds = sound.count("playLifeLineOverSound");
    ASSERT_TRUE(g.h().tap(button(c.lifeline)));
    EXPECT_FALSE(g.timer().isRunning()) << "the clock runs during the lifeline";
    EXPECT_TRUE(g.lifeLines().isLockedDown());
    EXPECT_EQ(g.lifeLines().activeLifeLine(), c.lifeline);
    EXPECT_EQ(g.buttonLabel(c.lifeline), "idle");
    EXPECT_FALSE(g.wired(c.lifeline));
    EXPECT_EQ(sound.count("playLifeLineOverSound"), overSounds + 1);
    EXPECT_EQ(g.credits(c.lifeline), 1) << "two credits and one spent (the Bible always has one)";
    EXPECT_EQ(g.figure(c.lifeline), "1");
    const auto* e = lastEvent(c.action);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->category, "Game Play");
    EXPECT_EQ(e->label, c.label);
    EXPECT_EQ(g.h().shown("gameView/lockdown"), c.lifeline != "freeze") << "the freeze lifts the veil";
  }
}

// While lifeline use is locked a tap does nothing, and that button stays dead for the question.
TEST(LifelineButtons, ATapWhileLockedDoesNothingAndTheButtonStaysDead) {
  LifelineGame g({simpleMC()}, "easy", [] { allReady(2); });
  g.lifeLines().lockDown();
  const auto events = vz::Tracking::getInstance().trackedEvents().size();
  ASSERT_TRUE(g.h().tap(button("freeze")));
  EXPECT_TRUE(g.timer().isRunning()) << "a refused tap stopped the clock";
  EXPECT_EQ(g.credits("freeze"), 2);
  EXPECT_EQ(g.lifeLines().activeLifeLine(), "");
  EXPECT_EQ(vz::Tracking::getInstance().trackedEvents().size(), events);
  g.lifeLines().unlockDown();
  EXPECT_FALSE(g.wired("freeze"));
  EXPECT_FALSE(g.fingerOn(button("freeze"))) << "the button woke up again in the same question";
  EXPECT_TRUE(g.wired("shock")) << "the other buttons are not touched";
}

// --- uses ------------------------------------------------------------------------------------------

// Bible, shock and freeze in turn in one question: each locks the screen, the next button works
// once the previous effect has ended, the Bible and the shock let the clock run on, the freeze
// leaves it stopped, and the Bible's figure stays 1.
TEST(LifelineUses, BibleThenShockThenFreezeInOneQuestion) {
  LifelineGame g({simpleMC()}, "easy", [] { allReady(2); });
  g.h().advance(2500ms);
  const int ticks = g.timer().ticksFired();

  ASSERT_TRUE(g.h().tap(button("bible")));
  g.bibleOpens();
  EXPECT_EQ(scene(), "Bible Popup");
  EXPECT_TRUE(g.lifeLines().isLockedDown());
  EXPECT_FALSE(g.fingerOn(button("shock"))) << "a second lifeline started during the Bible";
  g.closeBible();
  EXPECT_FALSE(g.lifeLines().isLockedDown());
  EXPECT_TRUE(g.timer().isRunning());
  EXPECT_EQ(scene(), "Game");
  EXPECT_EQ(g.figure("bible"), "1");
  EXPECT_EQ(vz::Player::getInstance().getOnBoardingValue(), 1);
  g.h().advance(1050ms);
  EXPECT_EQ(g.timer().ticksFired(), ticks + 1) << "the clock runs on from where it stopped";

  ASSERT_TRUE(g.h().tap(button("shock")));
  EXPECT_TRUE(g.lifeLines().isLockedDown());
  g.shockRunsItsCourse();
  EXPECT_TRUE(g.anyBurnt());
  EXPECT_NE(g.answerLabel(g.view().correctSlot()), "burn") << "the shock burnt the right answer";
  EXPECT_FALSE(g.lifeLines().isLockedDown());
  EXPECT_TRUE(g.timer().isRunning()) << "the clock stays stopped after the shock";

  ASSERT_TRUE(g.h().tap(button("freeze")));
  g.freezeRunsItsCourse();
  EXPECT_TRUE(g.timer().isTimeFrozen());
  EXPECT_TRUE(g.h().shown("gameView/ice"));
  EXPECT_FALSE(g.lifeLines().isLockedDown());
  EXPECT_FALSE(g.timer().isRunning());
  const int frozenAt = g.timer().ticksFired();
  g.h().advance(40s);
  EXPECT_EQ(g.timer().ticksFired(), frozenAt) << "a frozen clock ran on";
  EXPECT_EQ(g.player().getLives(), 4);

  EXPECT_EQ(g.credits("shock"), 1);
  EXPECT_EQ(g.credits("freeze"), 1);
  EXPECT_EQ(g.credits("call"), 2);
  EXPECT_EQ(g.figure("bible"), "1");
  EXPECT_TRUE(g.h().tap(GameScreen::answer(g.view().correctSlot()))) << "the question can still be answered";
}

// The freeze keeps the clock stopped for the rest of the question, whatever card opens and
// closes afterwards; a Bible after it has no countdown and does not start the clock either.
TEST(LifelineUses, AFreezeLeavesTheClockStoppedThroughALaterPanelAndBible) {
  LifelineGame g({simpleMC()}, "hard", [] { allReady(2, "hard"); });
  g.h().advance(1500ms);
  ASSERT_TRUE(g.h().tap(button("freeze")));
  g.freezeRunsItsCourse();
  ASSERT_TRUE(g.timer().isTimeFrozen());
  const int ticks = g.timer().ticksFired();

  ASSERT_TRUE(g.h().tap("gameView/help_btn"));
  g.h().advance(500ms);
  ASSERT_TRUE(g.h().tap("helpPanel/close_btn"));
  g.h().advance(500ms);
  EXPECT_EQ(scene(), "Game");
  ASSERT_TRUE(g.h().tap(button("bible")));
  g.bibleOpens();
  g.h().advance(10s);  // far past the hard level's five seconds of Bible time
  EXPECT_EQ(g.lifeLines().activeLifeLine(), "bible") << "the pop-up closed by itself after a freeze";
  g.closeBible();
  g.h().advance(10s);
  EXPECT_FALSE(g.timer().isRunning());
  EXPECT_EQ(g.timer().ticksFired(), ticks);
  EXPECT_FALSE(g.timer().isTimeUp());
  EXPECT_EQ(g.player().getLives(), 4);
}

// The call shows the answer, which counts as right two seconds later; the screen stays locked
// and the clock stopped until the next question.
TEST(LifelineUses, TheCallRevealsTheAnswerAndTheQuestionCountsAsRight) {
  LifelineGame g({simpleMC()}, "easy", [] { allReady(2); });
  const int tally = g.player().getCorrectAnswerTally();
  ASSERT_TRUE(g.h().tap(button("call")));
  g.callReveals();
  EXPECT_EQ(g.answerLabel(g.view().correctSlot()), "correct");
  g.callEnds();
  EXPECT_EQ(g.lifeLines().activeLifeLine(), "");
  EXPECT_TRUE(g.lifeLines().isLockedDown()) << "the call unlocked the screen";
  EXPECT_FALSE(g.timer().isRunning());
  g.h().advance(1500ms);  // 2000 ms after the reveal, plus the points' flight
  EXPECT_EQ(g.player().getCorrectAnswerTally(), tally + 1);
  EXPECT_EQ(g.score(), "10");
  EXPECT_EQ(g.player().getLives(), 4);
}

// A use that cannot really start costs nothing and leaves the question as it was: a shock on a
// question with nothing to burn, and any use while lifeline use is locked.
TEST(LifelineUses, NoCreditIsSpentForAUseThatDoesNotStart) {
  {
    SCOPED_TRACE("a shock on a question of another type");
    Record odd = simpleMC();
    odd.type = "XX";
    LifelineGame g({odd}, "easy", [] { allReady(2); });
    ASSERT_TRUE(g.h().tap(button("shock")));
    EXPECT_EQ(g.credits("shock"), 2);
    EXPECT_EQ(g.figure("shock"), "2");
    EXPECT_TRUE(g.timer().isRunning()) << "the clock was left stopped";
    EXPECT_FALSE(g.lifeLines().isLockedDown());
    EXPECT_EQ(g.lifeLines().activeLifeLine(), "");
  }
  {
    SCOPED_TRACE("a use while the lock is on");
    LifelineGame g({simpleMC()}, "easy", [] { allReady(2); });
    g.lifeLines().lockDown();
    for (const char* name : {"freeze", "call", "shock", "bible"}) g.lifeLines().Uselifeline(name);
    EXPECT_EQ(g.credits("freeze"), 2);
    EXPECT_EQ(g.credits("call"), 2);
    EXPECT_EQ(g.credits("shock"), 2);
    EXPECT_EQ(g.lifeLines().activeLifeLine(), "");
    EXPECT_EQ(vz::Player::getInstance().getOnBoardingValue(), 1);
  }
}

// Closing the Bible unlocks before the clock runs again: when the resumed step is the last one,
// the time runs out and lifeline use stays locked.
TEST(LifelineUses, ClosingTheBibleOnTheLastStepLeavesTheTimeOutLocked) {
  LifelineGame g({simpleMC()}, "hard", [] {});
  g.h().advance(4450ms);  // 5.05 s in: the last width step of the bar is under way
  ASSERT_FALSE(g.timer().isTimeUp());
  ASSERT_TRUE(g.h().tap(button("bible")));
  g.bibleOpens();
  g.closeBible();
  g.h().advance(400ms);
  ASSERT_TRUE(g.timer().isTimeUp());
  EXPECT_TRUE(g.lifeLines().isLockedDown()) << "the time-out's lock was undone by the Bible's unlock";
  EXPECT_TRUE(g.h().shown("gameView/lockdown"));
  EXPECT_EQ(g.player().getLives(), 3);
}

// While an effect is on the screen nothing under it takes a tap: no answer is judged during a
// shock, and the game screen's small buttons are dead until it ends.
TEST(LifelineUses, AnEffectTakesEveryTap) {
  LifelineGame g({simpleMC()}, "easy", [] { allReady(2); });
  ASSERT_TRUE(g.h().tap(button("shock")));
  for (const std::string& path : {GameScreen::answer(1), GameScreen::answer(2), std::string("gameView/help_btn"),
                                 std::string("gameView/info_btn"), button("freeze")})
    EXPECT_FALSE(g.fingerOn(path)) << path << " took a tap during the shock";
  EXPECT_EQ(g.player().getLives(), 4);
  g.shockRunsItsCourse();
  EXPECT_TRUE(g.h().tap(button("freeze")));
}

// In the danger zone each tick pulses the usable buttons that have a credit, and the time line,
// and asks for the danger sound.
TEST(LifelineButtons, TheDangerPulseOnEachTickOfTheLastThird) {
  LifelineGame g({simpleMC()}, "med", [] {
    setLifeline("shock", {true, true, 2}, "med");
    setLifeline("freeze", {true, false, 2}, "med");  // not downloaded
    setLifeline("call", {true, true, 0}, "med");     // no credit
    setUnlockProgress(4, 0);
  });
  auto& sound = vz::SoundControl::getInstance();
  const auto graphScale = [&](const std::string& lifeline) {
    return g.h().find(button(lifeline) + "/graph")->scaleX();
  };
  // Medium: 20 seconds, the danger zone from tick 14 on. The clock started 600 ms ago.
  auto& loop = g.h().runtime().loop();
  const auto start = loop.now() - 600ms;
  const auto at = [&](std::chrono::milliseconds sinceStart) {
    const auto left = start + sinceStart - loop.now();
    if (left.count() > 0) g.h().advance(std::chrono::duration_cast<platform::Duration>(left));
  };
  at(13300ms);
  EXPECT_EQ(sound.count("playDangerSound"), 0);
  EXPECT_DOUBLE_EQ(graphScale("shock"), 1.0);
  for (int tick = 14; tick <= 19; ++tick) {
    SCOPED_TRACE("tick " + std::to_string(tick));
    at(std::chrono::milliseconds(tick * 1000 + 300));  // into the swell
    EXPECT_EQ(sound.count("playDangerSound"), tick - 13);
    EXPECT_GT(graphScale("shock"), 1.0);
    EXPECT_GT(graphScale("bible"), 1.0);
    EXPECT_DOUBLE_EQ(graphScale("freeze"), 1.0) << "a lifeline that is not downloaded pulsed";
    EXPECT_DOUBLE_EQ(graphScale("call"), 1.0) << "a lifeline with no credit pulsed";
    EXPECT_GT(g.h().find("gameView/time_line")->scaleY(), 1.0);
  }
}

// The mute button shows the new state only once the change has been saved.
TEST(LifelineButtons, AMuteTapChangesTheButtonOnlyAfterItsSave) {
  GameScreen g({simpleMC()});
  auto* mute = g.clip("gameView/mute_btn");
  ASSERT_EQ(mute->currentLabel(), "off");
  ASSERT_TRUE(g.h().tap("gameView/mute_btn"));
  EXPECT_EQ(mute->currentLabel(), "off") << "the button changed before the setting was saved";
  EXPECT_TRUE(vz::SoundControl::getInstance().isMuted());
  ASSERT_TRUE(g.h().advanceUntil([&] { return mute->currentLabel() == "on"; }, 2s));
  EXPECT_EQ(g.player().getMuteState(), 1);
  ASSERT_TRUE(g.h().tap("gameView/mute_btn"));
  ASSERT_TRUE(g.h().advanceUntil([&] { return mute->currentLabel() == "off"; }, 2s));
}

}  // namespace
}  // namespace screens_testing
