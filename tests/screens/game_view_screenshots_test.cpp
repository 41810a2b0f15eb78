// Headless pictures of the game screen, for looking at: a long multiple-choice question, a
// true-or-false question and a judged wrong answer. They go to $VI_SCREENSHOTS_DIR when it is
// set (docs/screens/ for the repository's copies), else next to the build.
#include <cstdlib>

#include "screens/GameViewFixture.h"

namespace screens_testing {
namespace {

std::filesystem::path shotDir() {
  if (const char* dir = std::getenv("VI_SCREENSHOTS_DIR"); dir && *dir) return dir;
  return std::filesystem::path(VI_BINARY_ROOT) / "screenshots";
}

void shoot(GameScreen& g, const std::string& name) {
  const auto file = shotDir() / name;
  ASSERT_TRUE(g.h().screenshot(file)) << file;
  EXPECT_GT(std::filesystem::file_size(file), 10000u) << file << " looks empty";
}

// The longest question of the shipped bank with its longest answers.
Record longQuestion() {
  return {"At Belshazzar's feast they drank wine, and praised the gods of gold, and of silver, of "
          "brass, of iron, of wood, and of stone. What appeared and wrote upon the wall?",
          "MC",
          {"Fingers of a man's hand, over against the candlestick",
           "Forty and two thousand three hundred and threescore", "An angel with a flaming sword",
           "A great light from heaven"},
          "Fingers of a man's hand, over against the candlestick"};
}

TEST(GameViewScreenshots, LongQuestionTrueOrFalseAndJudgedWrong) {
  {
    GameScreen g({longQuestion()}, "med");
    g.h().advance(2400ms);  // a few ticks of the clock
    shoot(g, "game_long_question.png");
  }
  {
    GameScreen g({simpleTF()}, "easy");
    g.h().advance(1400ms);
    shoot(g, "game_true_or_false.png");
  }
  {
    GameScreen g({longQuestion()}, "easy");
    g.h().advance(3400ms);
    ASSERT_TRUE(g.h().tap(GameScreen::answer(3)));
    g.h().advance(700ms);  // the shake and the right answer's swell have played out
    EXPECT_EQ(g.answerLabel(3), "wrong");
    shoot(g, "game_judged_wrong.png");
  }
}

}  // namespace
}  // namespace screens_testing
