// After each judged answer the question card names the verse behind the question, during the
// pause before the board clears; the next question opens without it.
#include <cstdlib>

#include "screens/PanelsFixture.h"

namespace screens_testing {
namespace {

using vz::Game;

// Two records with references of their own, so that the card shows this question's.
std::vector<Record> twoRecords() {
  return {{"Who built the ark?", "MC", {"Moses", "Noah", "Abraham", "David"}, "Noah", "1", "Genesis 6:14"},
          {"Jonah was swallowed by a great fish.", "TF", {"True", "False"}, "True", "2", "Jonah 1:17"}};
}

std::string expectedRef(GameScreen& g) {
  return g.view().questionText() == "Who built the ark?" ? "Genesis 6:14" : "Jonah 1:17";
}

bool referenceShown(GameScreen& g) { return g.h().shown("gameView/question_holder/reference"); }
std::string referenceText(GameScreen& g) { return g.h().text("gameView/question_holder/reference/reference_txt"); }

TEST(VerseReference, ShownAfterEachJudgmentUntilTheBoardClears) {
  enum class How { Right, Wrong, TimedOut };
  for (How how : {How::Right, How::Wrong, How::TimedOut}) {
    SCOPED_TRACE(static_cast<int>(how));
    GameScreen g(twoRecords(), "easy");
    EXPECT_FALSE(referenceShown(g)) << "the reference gives the question away before the answer";
    const std::string ref = expectedRef(g);
    if (how == How::TimedOut) {
      ASSERT_TRUE(g.h().advanceUntil([] { return vz::GameTimer::getInstance().isTimeUp(); }, 40s));
    } else {
      const int slot = how == How::Right ? g.view().correctSlot() : g.wrongSlot();
      ASSERT_TRUE(g.h().tap(GameScreen::answer(slot)));
    }
    EXPECT_TRUE(referenceShown(g));
    EXPECT_EQ(referenceText(g), ref);
    EXPECT_EQ(g.view().shownReference(), ref);
    g.h().advance(900ms);
    EXPECT_TRUE(referenceShown(g)) << "gone before the pause ended";
    g.h().advance(200ms);  // the board clears 1 s after the judgment
    EXPECT_FALSE(referenceShown(g));
    EXPECT_EQ(referenceText(g), "");
    ASSERT_TRUE(g.h().advanceUntil([&] { return g.view().isQuestionOpen(); }, 2s));
    EXPECT_FALSE(referenceShown(g)) << "the next question opened with a reference";
  }
}

// Zibbo's call reveals the answer; it counts as right two seconds later, and then the
// reference shows as after any right answer.
TEST(VerseReference, TheCallsRevealCountsAsAnAnswer) {
  LifelineGame g(twoRecords(), "easy", [] { allReady(1); });
  const std::string ref = expectedRef(g);
  ASSERT_TRUE(g.h().tap(button("call")));
  g.callReveals();
  EXPECT_FALSE(referenceShown(g)) << "shown while the reveal is still being made";
  g.h().advanceUntil([&] { return referenceShown(g); }, 3s);
  EXPECT_EQ(referenceText(g), ref);
}

// The last answer ends the game: the reference stays on the card under the end screen, and the
// board that the end screen's closing resets has none.
TEST(VerseReference, TheEndOfAGameClearsIt) {
  GameScreen g({simpleMC()}, "easy", 1);
  ASSERT_TRUE(g.h().tap(GameScreen::answer(g.view().correctSlot())));
  EXPECT_EQ(referenceText(g), "Genesis 1:1");
  g.view().resetGameBoard();
  EXPECT_FALSE(referenceShown(g));
  EXPECT_EQ(g.view().shownReference(), "");
}

// The longest reference of the shipped bank fits its tab.
TEST(VerseReferenceScreenshots, TheLongestReferenceFitsItsTab) {
  GameScreen g({{"Which letter says: be not weary in well doing?", "MC",
                 {"2 Thessalonians", "Romans", "Jude", "Titus"}, "2 Thessalonians", "9", "2 Thessalonians 3:13"}},
               "easy");
  g.h().advance(1500ms);
  ASSERT_TRUE(g.h().tap(GameScreen::answer(g.view().correctSlot())));
  g.h().advance(700ms);
  std::filesystem::path dir = std::filesystem::path(VI_BINARY_ROOT) / "screenshots";
  if (const char* d = std::getenv("VI_SCREENSHOTS_DIR"); d && *d) dir = d;
  ASSERT_TRUE(g.h().screenshot(dir / "game_judged_reference.png"));
}

}  // namespace
}  // namespace screens_testing
