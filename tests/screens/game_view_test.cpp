/*
 * Plays the game screen without a display and checks what a player would see and what the game
 * records. A test builds a GameScreen with its own question records and level, taps answers or
 * calls the view directly, and moves time on with advance. Results are read from clip labels and
 * texts, and from the player, the event log, the clock, the panels and the sound requests. Much of
 * the checking hangs on one timeline: a judgment comes at the tap, points land and the board
 * clears about one second later, and the next question opens after two. Checks therefore sit just
 * before or just after those moments, and shifting one advance moves the checks after it.
 */
#include <algorithm>
#include <map>

#include "app/Random.h"
#include "screens/GameViewFixture.h"

namespace screens_testing {
namespace {

// Counts exact matches of the action over the whole log, so a test expecting 1 also relies on the
// log holding no such event from before its tap.
std::size_t eventsNamed(vz::Tracking& t, const std::string& action) {
  std::size_t n = 0;
  for (const auto& e : t.trackedEvents()) n += e.action == action ? 1 : 0;
  return n;
}

TEST(GameViewOpen, FillsTheBoardAndTakesTapsByQuestionType) {
  struct Case {
    Record record;
    // How many slots, counted from slot 1, must take a tap.
    int tappable;
  };
  const Case cases[] = {{simpleMC(), 4}, {simpleTF(), 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record.type);
    GameScreen g({c.record});
    EXPECT_TRUE(g.h().shown("gameView"));
    EXPECT_EQ(g.h().text("gameView/question_holder/question"), c.record.title);
    EXPECT_EQ(g.h().text("gameView/level"), "EASY");
    EXPECT_EQ(g.score(), "0");
    EXPECT_EQ(g.livesLabel(), "four");
    EXPECT_FALSE(g.h().shown("gameView/lockdown"));
    for (int slot = 1; slot <= 4; ++slot) {
      SCOPED_TRACE(slot);
      // Slots count from 1 and options from 0. A true-or-false record has two options, so slots 3
      // and 4 must look "empty" and have no tap listener.
      const bool hasText = slot <= static_cast<int>(c.record.options.size());
      EXPECT_EQ(g.answerLabel(slot), hasText ? "idle" : "empty");
      if (hasText) {
        EXPECT_EQ(g.h().text(GameScreen::answer(slot) + "/answer_txt"), c.record.options[slot - 1]);
      }
      EXPECT_EQ(g.answerClip(slot)->hasTapListener(), slot <= c.tappable);
      if (slot > c.tappable) {
        EXPECT_FALSE(g.rawTap(slot)) << "an answer beyond the question's type took a tap";
      }
    }
    EXPECT_TRUE(vz::GameTimer::getInstance().isRunning());
  }
}

// Separates the two rules for a slot: its text decides whether it looks "idle" or "empty", while
// the question's type decides whether it takes taps. Slot 3 has text here and still refuses.
TEST(GameViewOpen, TrueOrFalseWithTextInSlotsThreeAndFourStillTakesOnlyTwo) {
  Record r = simpleTF();
  r.options = {"True", "False", "Maybe", "Never"};
  GameScreen g({r});
  EXPECT_EQ(g.answerLabel(3), "idle");
  const auto before = g.tracking().trackedEvents().size();
  EXPECT_FALSE(g.rawTap(3));
  EXPECT_FALSE(g.rawTap(4));
  EXPECT_EQ(g.livesLabel(), "four");
  EXPECT_EQ(g.tracking().trackedEvents().size(), before);
  // The second answer is live and wrong here, so the lost life shows that the earlier refusals did
  // not come from a board that was dead altogether.
  EXPECT_TRUE(g.h().tap(GameScreen::answer(2)));
  EXPECT_EQ(g.livesLabel(), "three");
}

// Follows one right answer through its timeline on each level: judged at the tap, points in flight
// for a second, then the score and its pulse. The medium case also covers a correct value with a
// trailing no-break space, which must still match slot 2.
TEST(GameViewJudge, RightTapFliesThePointsAndTheScoreChangesOneSecondLater) {
  struct Case {
    std::string level, points;
    Record record;
  };
  Record nbsp = simpleMC();
  nbsp.correct = "Noah\u00A0";  // the bank's correct values may end in a no-break space
  const Case cases[] = {{"easy", "10", simpleMC()}, {"med", "20", nbsp}, {"hard", "30", simpleMC()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    GameScreen g({c.record}, c.level);
    // Tallies are compared with their value before the tap, so the test does not depend on where
    // they start.
    const int tally = g.player().getCorrectAnswerTally();
    const int slot = g.view().correctSlot();
    // The panel's resting scale need not be 1, so the pulse is measured against the scale it was
    // drawn at.
    const double drawn = g.h().find("gameView/score_mov")->scaleX();
    ASSERT_EQ(slot, 2);
    ASSERT_TRUE(g.h().tap(GameScreen::answer(slot)));
    EXPECT_FALSE(vz::GameTimer::getInstance().isRunning()) << "the clock runs on after a tap";
    EXPECT_EQ(g.answerLabel(slot), "correct");
    EXPECT_TRUE(g.h().shown("gameView/lockdown"));
    EXPECT_EQ(eventsNamed(g.tracking(), "Trivia Question - Correct"), 1u);
    EXPECT_EQ(g.tracking().trackedEvents().back().label, "7-Who built the ark?");
    EXPECT_EQ(g.player().getCorrectAnswerTally(), tally + 1);
    const std::string flying = c.level == "easy" ? "ten_points" : c.level == "med" ? "twenty_points" : "thirty_points";
    EXPECT_TRUE(g.h().shown("gameView/" + flying));

    // Brackets the landing at one second: at 950 ms the score must still be 0, and at 1050 ms it
    // must hold the points.
    g.h().advance(950ms);
    EXPECT_EQ(g.score(), "0") << "the score changed before the points arrived";
    g.h().advance(100ms);
    EXPECT_EQ(g.score(), c.points);
    EXPECT_EQ(g.player().getScore(), std::stoi(c.points));
    EXPECT_FALSE(g.h().shown("gameView/" + flying)) << "the points clip stays up after landing";
    EXPECT_GT(g.h().find("gameView/score_mov")->scaleX(), drawn) << "no score pulse";
    // Now 2150 ms after the tap. The pulse must have returned exactly to the starting scale, since
    // a small remainder would add up over many right answers.
    g.h().advance(1100ms);
    EXPECT_DOUBLE_EQ(g.h().find("gameView/score_mov")->scaleX(), drawn) << "the score panel came back at another size";
    EXPECT_EQ(g.livesLabel(), "four");
  }
}

// A wrong tap marks two slots: the tapped one as "wrong" and the right one as "correct". A
// time-out differs, as it gives the missed answer the "wrong" look.
TEST(GameViewJudge, WrongTapCostsALifeAndShowsTheCorrectAnswer) {
  GameScreen g({simpleMC()});
  const int wrong = g.player().getWrongAnswerTally();
  const int correctTally = g.player().getCorrectAnswerTally();
  ASSERT_TRUE(g.h().tap(GameScreen::answer(4)));
  EXPECT_EQ(g.livesLabel(), "three");
  EXPECT_EQ(g.player().getLives(), 3);
  EXPECT_EQ(g.player().getWrongAnswerTally(), wrong + 1);
  EXPECT_EQ(g.player().getCorrectAnswerTally(), correctTally);
  EXPECT_EQ(g.answerLabel(4), "wrong");
  EXPECT_EQ(g.answerLabel(2), "correct");
  EXPECT_EQ(g.answerLabel(1), "idle");
  EXPECT_EQ(eventsNamed(g.tracking(), "Trivia Question - Wrong"), 1u);
  // Goes past the one-second mark at which a right answer would have scored, so late points would
  // be noticed.
  g.h().advance(1500ms);
  EXPECT_EQ(g.score(), "0");
}

// A judgment must close every slot, the tapped one included. Events, lives and both tallies are
// captured after the first tap, so any change comes from the second round of taps.
TEST(GameViewJudge, ASecondTapAfterAJudgmentDoesNothing) {
  for (bool firstRight : {true, false}) {
    SCOPED_TRACE(firstRight ? "after a right tap" : "after a wrong tap");
    GameScreen g({simpleMC()});
    const int first = firstRight ? g.view().correctSlot() : g.wrongSlot();
    ASSERT_TRUE(g.h().tap(GameScreen::answer(first)));
    const auto events = g.tracking().trackedEvents().size();
    const int lives = g.player().getLives();
    const int wrong = g.player().getWrongAnswerTally();
    const int correct = g.player().getCorrectAnswerTally();
    for (int slot = 1; slot <= 4; ++slot) EXPECT_FALSE(g.rawTap(slot)) << "answer " << slot << " took a second tap";
    EXPECT_EQ(g.tracking().trackedEvents().size(), events);
    EXPECT_EQ(g.player().getLives(), lives);
    EXPECT_EQ(g.player().getWrongAnswerTally(), wrong);
    EXPECT_EQ(g.player().getCorrectAnswerTally(), correct);
    // The refused taps must neither cancel the points in flight nor add more: 10 after a right
    // first tap, 0 after a wrong one.
    g.h().advance(1100ms);
    EXPECT_EQ(g.score(), firstRight ? "10" : "0");
  }
}

// The correct value matches none of the options, so correctSlot() gives 0, meaning no slot.
// Tapping slot 2, the right one in the unchanged record, then costs a life, and no other slot
// lights up as correct.
TEST(GameViewJudge, NoCorrectAnswerKnownJudgesEveryTapWrong) {
  Record r = simpleMC();
  r.correct = "Jonah";
  GameScreen g({r});
  EXPECT_EQ(g.view().correctSlot(), 0);
  ASSERT_TRUE(g.h().tap(GameScreen::answer(2)));
  EXPECT_EQ(g.livesLabel(), "three");
  for (int slot : {1, 3, 4}) EXPECT_EQ(g.answerLabel(slot), "idle");
}

TEST(GameViewTimeOut, TheMissedAnswerShowsItsWrongLookAndALifeGoes) {
  GameScreen g({simpleMC()}, "hard");
  const int wrong = g.player().getWrongAnswerTally();
  // The hard clock is set to 5 seconds, so 7 seconds is only a limit that makes the test fail
  // instead of waiting on.
  ASSERT_TRUE(g.h().advanceUntil([&] { return vz::GameTimer::getInstance().isTimeUp(); }, 7s));
  EXPECT_EQ(g.answerLabel(2), "wrong") << "the missed answer must show its wrong look, not its right one";
  for (int slot : {1, 3, 4}) EXPECT_EQ(g.answerLabel(slot), "idle");
  EXPECT_EQ(g.livesLabel(), "three");
  EXPECT_EQ(g.player().getWrongAnswerTally(), wrong) << "a time-out is not a wrong answer";
  EXPECT_TRUE(g.h().shown("gameView/lockdown"));
  // A time-out also clears the correct slot, so the wrong look has to be checked on slot 2 by its
  // number.
  EXPECT_EQ(g.view().correctSlot(), 0);
  for (int slot = 1; slot <= 4; ++slot) EXPECT_FALSE(g.rawTap(slot));
  for (const char* b : {"help_btn", "info_btn", "mute_btn"})
    EXPECT_FALSE(g.h().find(std::string("gameView/") + b)->hasTapListener()) << b;
}

// Checks the gap between two questions: at 1050 ms the board is empty and its answers idle, and at
// 2050 ms the next question is up and unlocked.
TEST(GameViewFlow, TheNextQuestionOpensTwoSecondsAfterTheJudgment) {
  GameScreen g({simpleMC()});
  ASSERT_TRUE(g.h().tap(GameScreen::answer(g.wrongSlot())));
  g.h().advance(1050ms);
  // The board is cleared for the next question.
  EXPECT_EQ(g.h().text("gameView/question_holder/question"), "");
  for (int slot = 1; slot <= 4; ++slot) EXPECT_EQ(g.answerLabel(slot), "idle");
  g.h().advance(1000ms);
  // The next question has the same title as the first, so this alone would not prove a change. The
  // empty text seen a second earlier does.
  EXPECT_EQ(g.h().text("gameView/question_holder/question"), simpleMC().title);
  EXPECT_FALSE(g.h().shown("gameView/lockdown"));
  EXPECT_EQ(g.livesLabel(), "three") << "the lives display must carry over between questions";
  // Answering the second question shows that its slots are wired again and that scoring works
  // after a wrong answer.
  ASSERT_TRUE(g.h().tap(GameScreen::answer(g.view().correctSlot())));
  g.h().advance(1100ms);
  EXPECT_EQ(g.score(), "10");
}

// A panel opened and closed after the judgment (pause, then resume, as the panel manager does)
// must not start the answered question's clock again: in the last second it would run out and
// cost a life after the answer.
TEST(GameViewFlow, APanelAfterTheJudgmentDoesNotRestartTheClock) {
  for (bool right : {true, false}) {
    SCOPED_TRACE(right ? "right answer" : "wrong answer");
    GameScreen g({simpleMC()}, "hard");
    auto& timer = vz::GameTimer::getInstance();
    ASSERT_EQ(timer.clockSet(), 5);
    g.h().advance(4450ms);  // 5.05 s in: in the last width step, with the bar almost empty
    ASSERT_FALSE(timer.isTimeUp());
    ASSERT_TRUE(g.h().tap(GameScreen::answer(right ? g.view().correctSlot() : g.wrongSlot())));
    const int lives = g.player().getLives();
    // The pause falls 200 ms after the tap, while the answered question is still on the board. The
    // 600 ms after the resume are enough for the clock's last step to run out if resumeTimer() had
    // started it again.
    g.h().advance(200ms);
    timer.pauseGame();
    g.h().advance(100ms);
    timer.resumeTimer();
    g.h().advance(600ms);
    EXPECT_FALSE(timer.isTimeUp()) << "the answered question timed out";
    EXPECT_EQ(g.player().getLives(), lives);
    // A time-out would turn slot 2 to "wrong", so its label reveals a late time-out even without
    // looking at the lives.
    EXPECT_EQ(g.answerLabel(2), "correct") << "the right answer took on the time-out look";
    // 2100 ms after the tap in all, just past the opening of the next question, whose clock must
    // run despite the earlier pause and resume.
    g.h().advance(1200ms);
    EXPECT_EQ(g.h().text("gameView/question_holder/question"), simpleMC().title);
    EXPECT_TRUE(timer.isRunning()) << "the next question's clock did not start";
    g.h().advance(1000ms);
    EXPECT_EQ(g.player().getLives(), lives);
  }
}

TEST(GameViewReveal, TheRevealedAnswerCountsAsRightAfterTwoSeconds) {
  GameScreen g({simpleMC()});
  // showAnswer() is called directly here, so the test sets up by hand the state the call lifeline
  // leaves on the screen: locked, with the clock stopped.
  g.view().lockInterface(true);
  vz::GameTimer::getInstance().pauseGame();
  g.view().showAnswer();
  EXPECT_EQ(g.answerLabel(2), "correct");
  for (int slot = 1; slot <= 4; ++slot) EXPECT_FALSE(g.rawTap(slot));
  // A reveal waits two seconds before it counts as right, and the points then fly for one more.
  // The score is therefore still 0 at 2900 ms and 10 at 3100 ms.
  g.h().advance(2900ms);
  EXPECT_EQ(g.score(), "0");
  g.h().advance(200ms);
  EXPECT_EQ(g.score(), "10");
  EXPECT_EQ(eventsNamed(g.tracking(), "Trivia Question - Correct"), 0u) << "a reveal sends no answer event";
}

TEST(GameViewTexts, LevelTextsAndLivesDownToZero) {
  GameScreen g({simpleMC()});
  const std::pair<const char*, const char*> levels[] = {{"easy", "EASY"}, {"med", "MEDIUM"}, {"hard", "HARD"}};
  for (const auto& [level, shown] : levels) {
    // The order matters: stop the running clock, clear the board, choose the level, and only then
    // call init(), after which the level text must match the choice.
    vz::GameTimer::getInstance().pauseGame();
    g.view().resetGameBoard();
    GameScreen::chooseLevel(level);
    g.view().init();
    EXPECT_EQ(g.h().text("gameView/level"), shown);
  }
  // Four wrong answers and then one more lost life: the display stays at "zero".
  for (const char* expected : {"three", "two", "one", "zero", "zero"}) {
    // Calls the time-out directly with no wait between calls, so each call has to take one life
    // off the display. The fifth checks that the label does not run past "zero".
    g.view().timesUp();
    EXPECT_EQ(g.livesLabel(), expected);
  }
  // A board reset puts the lives display back to "four", unlike the change to the next question,
  // which keeps it.
  g.view().resetGameBoard();
  EXPECT_EQ(g.livesLabel(), "four");
  EXPECT_EQ(g.h().text("gameView/highscore"), "0");
}

TEST(GameViewText, LongQuestionsAndAnswersShrinkToFitTheirCards) {
  Record r;
  r.type = "MC";
  // Longer than any question of the shipped bank (125 characters at most).
  r.title =
      "When Israel had crossed the Jordan on dry ground, Joshua told one man of every tribe to "
      "take up a stone out of the midst of the river and carry it to the camp. How many stones "
      "were set up?";
  r.options = {"Twelve stones, one for every tribe of the children of Israel that crossed",
               "Seven stones", "Forty stones, one for every year in the wilderness", "Three"};
  r.correct = r.options[0];
  GameScreen g({r});
  auto* q = dynamic_cast<platform::TextField*>(g.h().find("gameView/question_holder/question"));
  ASSERT_NE(q, nullptr);
  // Guards the test's own data: if the title were shortened, the shrink check below might no
  // longer mean anything.
  ASSERT_GE(r.title.size(), 180u);
  EXPECT_EQ(q->text(), r.title);
  EXPECT_LT(q->fittedSize(), q->style().size) << "the long question did not shrink";
  EXPECT_FALSE(q->fit().ellipsized) << "the long question was cut";
  // Only slots 1 and 3 hold long texts. They must fit by shrinking or wrapping, not by being cut,
  // with half a unit of tolerance on the height.
  for (int slot : {1, 3}) {
    auto* a = dynamic_cast<platform::TextField*>(g.h().find(GameScreen::answer(slot) + "/answer_txt"));
    ASSERT_NE(a, nullptr);
    EXPECT_LE(a->fit().textRect.height, a->boxSize().height + 0.5) << slot;
    EXPECT_FALSE(a->fit().ellipsized) << "answer " << slot << " was cut";
  }
}

// Burns over seeded draws: the burnt answer is never the correct one, and the shares match the
// pick of 1..3 with the correct answer's position moved aside.
TEST(GameViewBurn, DistributionOverSeededDraws) {
  GameScreen g({simpleMC()});
  struct Case {
    std::string type;
    int correct;
    std::map<int, double> shares;  // position -> expected share of the burns
  };
  // Where the shares come from: each of 1, 2 and 3 is picked a third of the time, and a pick that
  // hits the correct slot moves to a neighbour. With the correct answer at 1, picks 1 and 2 both
  // burn slot 2, giving it 2/3 and slot 3 1/3. At 4 no pick collides, so the shares are equal.
  // True or false leaves only the other slot.
  const Case cases[] = {
      {"MC", 4, {{1, 1 / 3.0}, {2, 1 / 3.0}, {3, 1 / 3.0}}},
      {"MC", 1, {{2, 2 / 3.0}, {3, 1 / 3.0}}},
      {"MC", 2, {{1, 2 / 3.0}, {3, 1 / 3.0}}},
      {"MC", 3, {{1, 1 / 3.0}, {2, 2 / 3.0}}},
      {"TF", 1, {{2, 1.0}}},
      {"TF", 2, {{1, 1.0}}},
  };
  // With 3000 draws a share of 1/3 means about 1000 burns, and the tolerance of 0.03 allows 90
  // either way. The fixed seed makes the run repeatable, so a failure is not chance from one run
  // to the next.
  constexpr int kDraws = 3000;
  vz::Random::seed(2024);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type + " with the correct answer at " + std::to_string(c.correct));
    std::map<int, int> burnt;
    for (int i = 0; i < kDraws; ++i) {
      g.view().setQuestion("q");
      for (int slot = 1; slot <= 4; ++slot) {
        // The previous draw's burn must be cleared first, or the count below would find two burnt
        // slots.
        g.answerClip(slot)->gotoAndStop("idle");
        g.view().setAnswer(slot, "answer " + std::to_string(slot), slot == c.correct);
      }
      g.view().pickRandomAnswer(c.type);
      ASSERT_EQ(g.clip("gameView/question_holder")->currentLabel(), "burn");
      int count = 0;
      for (int slot = 1; slot <= 4; ++slot)
        if (g.answerLabel(slot) == "burn") {
          ++burnt[slot];
          ++count;
        }
      ASSERT_EQ(count, 1) << "one burn per strike";
    }
    // Catches burns at positions outside the expected shares, the correct answer's among them. The
    // next loop would miss these, because it visits only the expected positions.
    for (const auto& [slot, n] : burnt) EXPECT_TRUE(c.shares.count(slot)) << "burnt position " << slot;
    for (const auto& [slot, share] : c.shares)
      EXPECT_NEAR(burnt[slot] / static_cast<double>(kDraws), share, 0.03) << "position " << slot;
  }
  // Another type burns nothing, but the card still shows its burn.
  g.view().resetGameBoard();
  g.view().pickRandomAnswer("XX");
  for (int slot = 1; slot <= 4; ++slot) EXPECT_EQ(g.answerLabel(slot), "idle");
  EXPECT_EQ(g.clip("gameView/question_holder")->currentLabel(), "burn");
}

// The first argument is an upper bound that is not included: (4, 1) gives 1, 2 or 3, and (2, 1)
// can only give 1.
TEST(GameViewBurn, PickRandomNumberStaysInItsRange) {
  vz::Random::seed(7);
  std::map<int, int> seen;
  for (int i = 0; i < 2000; ++i) ++seen[vz::GameView::pickRandomNumber(4, 1)];
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen.count(4), 0u);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(vz::GameView::pickRandomNumber(2, 1), 1);
}

TEST(GameViewStatus, IceAndLockdownComeAndGo) {
  GameScreen g({simpleMC()});
  EXPECT_FALSE(g.h().shown("gameView/ice"));
  g.view().showIceEffect();
  EXPECT_TRUE(g.h().shown("gameView/ice"));
  g.view().lockInterface(true);
  EXPECT_TRUE(g.h().shown("gameView/lockdown"));
  // lockInterface() only puts the veil up and down. It does not remove the listeners, so unlocking
  // has nothing to wire again; a judgment, by contrast, makes the slots refuse taps.
  EXPECT_TRUE(g.answerClip(1)->hasTapListener()) << "locking leaves the answers wired";
  g.view().lockInterface(false);
  EXPECT_FALSE(g.h().shown("gameView/lockdown"));
  g.view().resetGame();
  EXPECT_FALSE(g.h().shown("gameView/ice"));
  g.view().hideGameView();
  EXPECT_FALSE(g.h().shown("gameView"));
}

// Whole games through taps on each level: a right and a wrong answer on every level, the game
// over after the last position of a small bank, and after the fourth life on a larger one.
TEST(GameViewScenario, WholeGamesOnEachLevelThroughTaps) {
  const std::vector<Record> four = {
      {"Who built the ark?", "MC", {"Moses", "Noah", "Abraham", "David"}, "Noah", "1"},
      {"Jonah was swallowed by a great fish.", "TF", {"True", "False"}, "True", "2"},
      {"Who killed Goliath?", "MC", {"David", "Saul", "Samson", "Jonathan"}, "David", "3"},
      {"Where was Jesus born?", "MC", {"Nazareth", "Jericho", "Rome", "Bethlehem"}, "Bethlehem", "4"}};
  struct Case {
    std::string level;
    int points;
    bool toTheLastLife;  // else the bank runs out first
  };
  // Each level appears twice, once for each way a game can end.
  const Case cases[] = {{"easy", 10, false}, {"med", 20, true}, {"hard", 30, false},
                        {"easy", 10, true},  {"med", 20, false}, {"hard", 30, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level + (c.toTheLastLife ? ", to the last life" : ", to the last question"));
    // Six copies of each record give the lives-run a bank longer than four lives.
    GameScreen g(four, c.level, c.toTheLastLife ? 6 : 1);
    auto& panels = vz::Panels::getInstance();
    // The single-copy bank has four questions and a player has four lives, so both kinds of game
    // take exactly four answers.
    const int positions = 4;  // four answers end either game
    std::vector<std::string> asked;
    int score = 0;
    for (int i = 0; i < positions; ++i) {
      SCOPED_TRACE("answer " + std::to_string(i + 1));
      const std::string title = g.h().text("gameView/question_holder/question");
      ASSERT_FALSE(title.empty());
      asked.push_back(title);
      // The bank run alternates right, wrong, right, wrong, which ends with two lives left and
      // twice the level's points, for example 40 on medium. The lives run answers everything wrong
      // and ends at 0.
      const bool right = !c.toTheLastLife && i % 2 == 0;
      const int lives = g.player().getLives();
      ASSERT_TRUE(g.h().tap(GameScreen::answer(right ? g.view().correctSlot() : g.wrongSlot())));
      g.h().advance(1050ms);
      if (right) score += c.points;
      EXPECT_EQ(g.score(), std::to_string(score));
      EXPECT_EQ(g.player().getLives(), right ? lives : lives - 1);
      static const char* kLabels[] = {"zero", "one", "two", "three", "four"};
      EXPECT_EQ(g.livesLabel(), kLabels[g.player().getLives()]);
      // The second wait brings up the next question at 2050 ms. It is left out after the last
      // answer, so the checks below start about 50 ms after the game's end.
      if (i + 1 < positions) {
        g.h().advance(1000ms);
        EXPECT_EQ(panels.endPanelRequests(), 0) << "the game ended early";
      }
    }
    if (!c.toTheLastLife) {
      // std::unique only finds neighbours that are equal, hence the sort. The check is limited to
      // the bank run, because six copies of each record may rightly repeat a title.
      std::sort(asked.begin(), asked.end());
      EXPECT_EQ(std::unique(asked.begin(), asked.end()), asked.end()) << "a question came twice";
    }
    // The game ends a second after the last answer, and the end screen is asked for 100 ms later.
    EXPECT_EQ(eventsNamed(g.tracking(), "Game - End"), 1u);
    EXPECT_EQ(panels.endPanelRequests(), 0);
    const auto ended = g.h().runtime().loop().now();
    ASSERT_TRUE(g.h().advanceUntil([&] { return panels.endPanelRequests() == 1; }, 5s));
    const auto waited = g.h().runtime().loop().now() - ended;
    // The request is due 1100 ms after the last answer and 1050 ms have passed, so about 50 ms
    // remain. The bounds leave some room around that.
    EXPECT_GE(waited, 40ms);
    EXPECT_LE(waited, 100ms);
    if (c.toTheLastLife) {
      // Questions were still left in the bank, so it was the lost lives that ended this game.
      EXPECT_LT(vz::Game::getInstance().getPager(), vz::Question::getInstance().maxCount());
    }
    EXPECT_EQ(g.player().getScore(), score);
    g.h().advance(5s);
    EXPECT_EQ(panels.endPanelRequests(), 1) << "the end screen was asked for twice";
  }
}

// What each ending of a question asks of the sound control, in order: a tap stops the danger
// sound and plays the answer-over sound before the praise or the error sound; a time-out plays
// only the error sound.
TEST(GameViewSounds, EachEndingOfAQuestionAsksForItsSounds) {
  struct Case {
    const char* name;
    int tap;  // 0: let the time run out; 1: the right answer; 2: a wrong one
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      // The second stop is the clock's own, as it is paused.
      {"right", 1, {"stopDangerSound", "playAnswerOverSound", "stopDangerSound", "randomSound correct"}},
      {"wrong", 2, {"stopDangerSound", "playAnswerOverSound", "stopDangerSound", "randomSound error"}},
      {"time-out", 0, {"stopDangerSound", "randomSound error"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameScreen g({simpleMC()}, "hard");
    auto& sound = vz::SoundControl::getInstance();
    // The log already holds requests from the opening of the screen, so only those added after
    // this point are compared.
    const std::size_t before = sound.requests().size();
    if (c.tap == 0) {
      ASSERT_TRUE(g.h().advanceUntil([&] { return vz::GameTimer::getInstance().isTimeUp(); }, 7s));
    } else {
      ASSERT_TRUE(g.h().tap(GameScreen::answer(c.tap == 1 ? g.view().correctSlot() : g.wrongSlot())));
    }
    std::vector<std::string> asked(sound.requests().begin() + static_cast<std::ptrdiff_t>(before), sound.requests().end());
    // The danger pulse of the last seconds comes and goes with its own requests; what matters is
    // the order of these, and that nothing else is played.
    std::vector<std::string> got;
    // Danger requests are dropped first, then equal neighbours are merged: stop, danger, stop,
    // error becomes stop, error. The two stops of a tap both survive, since the answer-over sound
    // stands between them.
    for (const auto& r : asked)
      if (r != "playDangerSound" && (got.empty() || r != got.back())) got.push_back(r);
    EXPECT_EQ(got, c.expected);
  }
}

}  // namespace
}  // namespace screens_testing
