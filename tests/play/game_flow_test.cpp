/*
 * Plays whole games on the harness and checks the path from the start through questions, lost
 * lives and the end screen to a fresh game. Time moves when a test advances it, so a check can sit
 * just before and just after a step is due. GameFlow brings the app to the main menu, and its
 * begin must run before a question is answered, because it chooses the level and then starts the
 * game. The tests then call nextQuestion in place of the screen and read the outcome from the
 * shared game, player and panel objects, the question text and the tracked events.
 */
#include <algorithm>
#include <vector>

#include "play/PlayFixture.h"

namespace {

using namespace play_testing;
using vz::Game;

// The game past its loading, with the level chosen as the level panel does and the game
// started as the panel manager does once the level card has slid down. The answers are
// judged by calling nextQuestion, as the game screen does after each judgment.
class GameFlow {
 public:
  explicit GameFlow(GameHarness::Options o = {}) : h(std::move(o)) {
    // The menu comes first because the next step, and later begin, use the player and the game of
    // the started app.
    h.startAtMainMenu();
    onboardingSeen();
  }
  void begin(const std::string& level = "easy") {
    // The level goes in before the start, since the clock's times and the points are set from it.
    chooseLevel(level);
    game().startGame();
  }
  Game& game() { return Game::getInstance(); }
  vz::Player& player() { return vz::Player::getInstance(); }
  vz::Panels& panels() { return vz::Panels::getInstance(); }
  vz::Question& bank() { return vz::Question::getInstance(); }
  vz::GameView& screen() { return *h.app().gameView; }
  std::string titleAt(int position) {
    // Makes a copy, so titles collected before a reshuffle can still be compared with those after
    // it. The position must lie within the bank, as nothing checks it here.
    return std::string(bank().records()[static_cast<std::size_t>(position)].title());
  }
  // The judged answer, then the empty board, then the next question.
  void answerAndMoveOn() {
    game().nextQuestion();
    // The two pauses of 1000 ms each, plus 10 ms so that the second step is surely past.
    h.advance(2010ms);
  }
  std::vector<vz::Tracking::Event> events(const std::string& action) {
    // Matches are copied in tracked order, so back() on the result is the latest one and an empty
    // result means no such event yet.
    std::vector<vz::Tracking::Event> out;
    for (const auto& e : vz::Tracking::getInstance().trackedEvents())
      if (e.action == action) out.push_back(e);
    return out;
  }
  int closed(const std::string& name) {
    const auto& c = panels().closedPanels();
    return static_cast<int>(std::count(c.begin(), c.end(), name));
  }

  GameHarness h;
};

TEST(GameFlowTest, StartSetsUpPositionZeroAndShowsTheGame) {
  GameFlow f;
  f.begin("med");
  // chooseLevel passed the configured points for "med" to the game, here 20.
  EXPECT_EQ(f.game().getPoints(), 20);
  EXPECT_EQ(f.game().getPager(), 0);
  EXPECT_EQ(f.screen().questionText(), f.titleAt(0));
  const auto starts = f.events("Game - Start");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].category, "Game Play");
  EXPECT_EQ(starts[0].label, "Game - Start - med");
  EXPECT_EQ(vz::Tracking::getInstance().getCurrentScene(), "Game");
  EXPECT_EQ(vz::Tracking::getInstance().reportedScenes().back(), "Game");
  EXPECT_EQ(f.h.app().BG->scene(), 2);
}

// 1000 ms of the judged answer, the board cleared, 1000 ms of empty board, the next question.
TEST(GameFlowTest, NextQuestionComesTwoSecondsAfterTheAnswer) {
  GameFlow f;
  f.begin();
  f.game().nextQuestion();
  f.h.advance(990ms);
  EXPECT_EQ(f.game().getPager(), 0);
  f.h.advance(20ms);
  EXPECT_EQ(f.game().getPager(), 1) << "the board is cleared after 1000 ms";
  EXPECT_NE(f.screen().questionText(), f.titleAt(1)) << "the next question is not up yet";
  f.h.advance(980ms);
  EXPECT_NE(f.screen().questionText(), f.titleAt(1));
  f.h.advance(20ms);
  EXPECT_EQ(f.screen().questionText(), f.titleAt(1));
  EXPECT_TRUE(f.events("Game - End").empty());
}

// The second answer comes at 600 ms. At 1200 ms the first pause would have run out, but the second
// is just 600 ms old, so the position is still 0. After 3 s more it is 1 and not 2: the first
// answer's step was dropped, not delayed.
TEST(GameFlowTest, AnotherAnswerDuringThePauseRestartsIt) {
  GameFlow f;
  f.begin();
  f.game().nextQuestion();
  f.h.advance(600ms);
  f.game().nextQuestion();  // only one pending step at a time
  f.h.advance(600ms);
  EXPECT_EQ(f.game().getPager(), 0);
  f.h.advance(3s);
  EXPECT_EQ(f.game().getPager(), 1);
  EXPECT_EQ(f.screen().questionText(), f.titleAt(1));
}

// A bank of n records shows n questions and ends 1000 ms after the last answer; the end
// screen is asked for 100 ms after that.
TEST(GameFlowTest, GameEndsAfterTheLastPosition) {
  for (int n : {1, 3}) {
    SCOPED_TRACE("bank of " + std::to_string(n));
    // Declared before the game so that it is destroyed after it, which keeps the folder in place
    // for as long as the harness runs.
    SmallBank small(n);
    GameFlow f({.appDir = small.dir()});
    f.begin();
    // maxCount is the last position, not the number of records: a bank of 3 gives 2.
    ASSERT_EQ(f.bank().maxCount(), n - 1);
    std::vector<std::string> shown{f.screen().questionText()};
    // Position 0 is already up, so n - 1 answers reach the last one. With n = 1 the loop does not
    // run.
    for (int i = 1; i < n; ++i) {
      f.answerAndMoveOn();
      shown.push_back(f.screen().questionText());
    }
    for (int i = 0; i < n; ++i) EXPECT_EQ(shown[static_cast<std::size_t>(i)], f.titleAt(i));
    // The counter may already have moved, so the check below compares it with this value.
    const int musicStops = vz::SoundControl::getInstance().inGameSoundStops();

    f.game().nextQuestion();
    f.h.advance(990ms);
    EXPECT_TRUE(f.events("Game - End").empty());
    f.h.advance(20ms);
    const auto ends = f.events("Game - End");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].category, "Game Play");
    EXPECT_EQ(ends[0].label, "Game - End - easy");
    EXPECT_EQ(vz::SoundControl::getInstance().inGameSoundStops(), musicStops + 1);
    EXPECT_EQ(f.panels().endPanelRequests(), 0);
    // Now 1090 ms after the answer; the next advance makes it 1120 ms, past the request due at
    // 1100 ms.
    f.h.advance(80ms);
    EXPECT_EQ(f.panels().endPanelRequests(), 0);
    f.h.advance(30ms);
    EXPECT_EQ(f.panels().endPanelRequests(), 1);
    EXPECT_EQ(f.game().getPager(), n - 1) << "no position past the last";
    // Long enough for a second request or a further question to show up if a step were still
    // pending.
    f.h.advance(5s);
    EXPECT_EQ(f.panels().endPanelRequests(), 1);
    EXPECT_EQ(f.screen().questionText(), f.titleAt(n - 1));
  }
}

// Losing the fourth life ends the game after the same pause, whatever the position.
TEST(GameFlowTest, FourthLifeLostEndsTheGame) {
  GameFlow f;
  f.begin();
  for (int lost = 1; lost <= 3; ++lost) {
    f.player().looseLife();
    f.answerAndMoveOn();
    // Each of the first three losses still moves on, so the position equals the lives lost.
    EXPECT_EQ(f.game().getPager(), lost);
    EXPECT_TRUE(f.events("Game - End").empty()) << lost << " lives lost";
  }
  f.player().looseLife();
  ASSERT_EQ(f.player().getLives(), 0);
  f.game().nextQuestion();
  f.h.advance(1010ms);
  EXPECT_EQ(f.events("Game - End").size(), 1u);
  // The position stays where the third move left it, as the fourth loss ends the game instead of
  // moving on.
  EXPECT_EQ(f.game().getPager(), 3);
  f.h.advance(50ms);
  EXPECT_EQ(f.panels().endPanelRequests(), 0);
  f.h.advance(60ms);
  EXPECT_EQ(f.panels().endPanelRequests(), 1);
}

// Four lives are lost first, and the last 2010 ms also cover the end at 1000 ms and the end
// screen's request at 1100 ms.
TEST(GameFlowTest, PlayAgainStartsFromPositionZeroOfAFreshShuffle) {
  GameFlow f;
  f.begin();
  f.player().updateScore(30);
  for (int i = 0; i < 4; ++i) {
    f.player().looseLife();
    f.answerAndMoveOn();
  }
  ASSERT_EQ(f.panels().endPanelRequests(), 1);
  std::vector<std::string> before;
  // Twenty titles are compared because a single one could land in the same place again by chance.
  for (int i = 0; i < 20; ++i) before.push_back(f.titleAt(i));

  f.game().resetGame("end");
  EXPECT_EQ(f.closed("end"), 1);
  EXPECT_EQ(f.player().getLives(), 4);
  EXPECT_EQ(f.player().getScore(), 0);
  EXPECT_EQ(f.game().getPager(), 0);
  std::vector<std::string> after;
  for (int i = 0; i < 20; ++i) after.push_back(f.titleAt(i));
  EXPECT_NE(before, after) << "the bank is shuffled again";

  f.begin("hard");
  EXPECT_EQ(f.screen().questionText(), f.titleAt(0));
  EXPECT_EQ(f.events("Game - Start").back().label, "Game - Start - hard");
  f.answerAndMoveOn();
  EXPECT_EQ(f.game().getPager(), 1);
  EXPECT_EQ(f.screen().questionText(), f.titleAt(1));
}

// Position 1 and three lives are set up first, so a reset to position 0 and four lives would be
// noticed.
TEST(GameFlowTest, ResetKindsOtherThanEndResetNothing) {
  GameFlow f;
  f.begin();
  f.answerAndMoveOn();
  f.player().looseLife();
  const auto order = f.titleAt(0);

  f.game().resetGame("title");
  EXPECT_EQ(f.h.app().menuView->shopRecovers(), 1);
  f.game().resetGame("other");
  EXPECT_EQ(f.h.app().menuView->shopRecovers(), 1);
  EXPECT_EQ(f.game().getPager(), 1);
  EXPECT_EQ(f.player().getLives(), 3);
  EXPECT_EQ(f.titleAt(0), order);
  EXPECT_EQ(f.closed("end"), 0);
}

TEST(GameFlowTest, RestartGameEndsTheRunningGame) {
  GameFlow f;
  f.begin();
  f.h.advance(3s);
  f.game().restartGame();
  EXPECT_EQ(f.closed("gameOver"), 1);
  // Tracked at once, without the 1000 ms pause that follows an answer; the end screen still takes
  // its 100 ms.
  EXPECT_EQ(f.events("Game - End").size(), 1u);
  f.h.advance(90ms);
  EXPECT_EQ(f.panels().endPanelRequests(), 0);
  f.h.advance(20ms);
  EXPECT_EQ(f.panels().endPanelRequests(), 1);
}

TEST(GameFlowTest, OpenShopLeavesTheEndScreenForTheShop) {
  GameFlow f;
  f.begin();
  f.game().restartGame();
  // Past the 100 ms after which the end screen is asked for.
  f.h.advance(200ms);
  f.game().openShop();
  EXPECT_EQ(f.closed("shop"), 1);
  EXPECT_EQ(vz::ShopView::getInstance().openedFromEnd(), 1);
}

// Uses the harness directly, because GameFlow marks the help as seen and the value must start at
// 0.
TEST(GameFlowTest, OnboardingHelpIsShownOncePerProfile) {
  GameHarness h;
  h.startAtMainMenu();
  auto& player = vz::Player::getInstance();
  ASSERT_EQ(player.getOnBoardingValue(), 0);
  auto& help = *h.app().onBoardingView;
  Game::getInstance().showOnBoarding();
  EXPECT_EQ(help.helpShown(), 1);
  EXPECT_EQ(player.getOnBoardingValue(), 1);
  Game::getInstance().showOnBoarding();
  EXPECT_EQ(help.helpShown(), 1);
}

// The whole cycle through the question clock: a question left to run out costs a life (not a
// wrong answer) and the next one follows.
TEST(GameFlowTest, TimeOutCostsALifeButNoWrongAnswer) {
  GameFlow f;
  f.begin("hard");
  const int wrong = f.player().getWrongAnswerTally();
  // On "hard" the clock has 5 ticks and ends about 300 ms after the last, so roughly 5.3 s, well
  // within the limit.
  ASSERT_TRUE(f.h.advanceUntil([] { return vz::GameTimer::getInstance().isTimeUp(); }, 10s));
  EXPECT_EQ(f.player().getLives(), 3);
  EXPECT_EQ(f.player().getWrongAnswerTally(), wrong);
  f.h.advance(2100ms);
  EXPECT_EQ(f.game().getPager(), 1);
  EXPECT_EQ(f.screen().questionText(), f.titleAt(1));
  EXPECT_FALSE(vz::GameTimer::getInstance().isTimeUp()) << "the next question runs its own clock";
}

}  // namespace
