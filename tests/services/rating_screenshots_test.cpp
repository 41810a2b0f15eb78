// Headless pictures of the rating prompt, for looking at: over the end of a game, at the design
// size and in a narrow and a wide window. They go to $VI_SCREENSHOTS_DIR when it is set
// (docs/screens/ for the repository's copies), else next to the build.
#include <cstdlib>

#include "ServicesWorld.h"
#include "screens/EndView.h"

namespace services_testing {
namespace {

std::filesystem::path shotDir() {
  if (const char* dir = std::getenv("VI_SCREENSHOTS_DIR"); dir && *dir) return dir;
  return std::filesystem::path(VI_BINARY_ROOT) / "screenshots";
}

TEST(RatingScreenshots, ThePromptOverTheEndOfAGame) {
  struct Size {
    int w, h;
    const char* file;
  };
  const Size sizes[] = {{640, 1136, "rating_prompt.png"}, {480, 960, "rating_prompt_narrow.png"}, {900, 900, "rating_prompt_wide.png"}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(s.file);
    TestCollector store;
    AppDir app({.storePage = "http://127.0.0.1:" + std::to_string(store.port()) + "/store"});
    const auto storage = freshDir("storage");
    {
      GameHarness::Options o;
      o.appDir = app.dir();
      o.width = s.w;
      o.height = s.h;
      GameRun run(app, storage, o);
      run.playWholeGame();
      // Its fifth finished game.
      for (int game = 0; game < 5; ++game) run.rating().incrementRate();
      run.settlePrompt();
      ASSERT_TRUE(run.h().shown("ratingPrompt"));
      const auto file = shotDir() / s.file;
      ASSERT_TRUE(run.h().screenshot(file)) << file;
      EXPECT_GT(std::filesystem::file_size(file), 10000u) << file << " looks empty";
    }
    std::filesystem::remove_all(storage);
  }
}

}  // namespace
}  // namespace services_testing
