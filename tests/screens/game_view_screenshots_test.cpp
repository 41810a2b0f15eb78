// Headless pictures of the game screen, for looking at: a long multiple-choice question, a
// true-or-false question and a judged wrong answer. They go to $VI_SCREENSHOTS_DIR when it is
// set (docs/screens/ for the repository's copies), else next to the build.
#include <cstdlib>
#include <functional>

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

// The game screen's art is made ready behind the loader: its first frame only has to set the
// words of this question, not rasterise the whole board.
TEST(GameViewScreenshots, TheFirstGameFrameOnlyRasterisesItsWords) {
  GameScreen g({longQuestion()}, "med");
  int texts = 0;
  std::function<void(const platform::DisplayObject&)> count = [&](const platform::DisplayObject& o) {
    if (!o.visible()) return;
    if (dynamic_cast<const platform::TextField*>(&o)) ++texts;
    if (auto* c = dynamic_cast<const platform::Container*>(&o))
      for (const auto& child : c->children()) count(*child);
  };
  count(*g.h().find("gameView"));
  auto& renderer = g.h().runtime().rt().renderer();
  const auto before = renderer.stats().rasterised;
  ASSERT_GT(before, 20u) << "the board was not prepared ahead";
  renderer.render(g.h().stage());
  EXPECT_LE(renderer.stats().rasterised - before, static_cast<std::uint64_t>(texts));
}

}  // namespace
}  // namespace screens_testing
