// Headless pictures of the panels and of the lifeline row, for looking at: the level card over
// the menu, the help, information and pause cards over the game, and the four lifeline buttons
// in their states. They go to $VI_SCREENSHOTS_DIR when it is set (docs/screens/ for the
// repository's copies), else next to the build.
#include <cstdlib>

#include "screens/PanelsFixture.h"

namespace screens_testing {
namespace {

std::filesystem::path shotDir() {
  if (const char* dir = std::getenv("VI_SCREENSHOTS_DIR"); dir && *dir) return dir;
  return std::filesystem::path(VI_BINARY_ROOT) / "screenshots";
}

void shoot(GameHarness& h, const std::string& name) {
  const auto file = shotDir() / name;
  ASSERT_TRUE(h.screenshot(file)) << file;
  EXPECT_GT(std::filesystem::file_size(file), 10000u) << file << " looks empty";
}

// In the design frame, and in a wide and a narrow window (the backdrop stretches to the window,
// the card keeps the proportions of the design frame).
TEST(PanelsScreenshots, TheLevelCardOverTheMenu) {
  struct Window {
    int width, height;
    const char* file;
  };
  for (const auto& w : {Window{640, 1136, "panel_level.png"}, Window{1000, 800, "panel_level_wide.png"},
                        Window{480, 1000, "panel_level_narrow.png"}}) {
    SCOPED_TRACE(w.file);
    GameHarness::Options o;
    o.width = w.width;
    o.height = w.height;
    GameHarness h(o);
    h.startAtMainMenu();
    vz::Panels::getInstance().showLevelPanel();
    h.advance(600ms);
    ASSERT_TRUE(h.shown("levelPanel/easy_btn"));
    shoot(h, w.file);
  }
}

TEST(PanelsScreenshots, TheHelpInformationAndPauseCardsOverTheGame) {
  {
    GameScreen g({simpleMC()});
    ASSERT_TRUE(g.h().tap("gameView/help_btn"));
    g.h().advance(600ms);
    ASSERT_TRUE(g.h().shown("helpPanel/close_btn"));
    shoot(g.h(), "panel_help.png");
  }
  {
    GameScreen g({simpleMC()});
    ASSERT_TRUE(g.h().tap("gameView/info_btn"));
    g.h().advance(600ms);
    ASSERT_TRUE(g.h().shown("infoPanel/quit_btn"));
    shoot(g.h(), "panel_info.png");
  }
  {
    GameScreen g({simpleMC()}, "med");
    g.h().advance(2000ms);
    vz::Panels::getInstance().showPausePanel("deactivate");
    g.h().advance(600ms);
    ASSERT_TRUE(g.h().shown("pausePanel/pause_btn"));
    shoot(g.h(), "panel_pause.png");
  }
}

// The row in every state a button can show: a new player's row (the Bible ready, the shock on
// its way at 3 of 5, the others locked), and one with the shock ready, the freeze used up and the
// call unlocked but not yet downloaded.
TEST(PanelsScreenshots, TheLifelineButtonsInTheirStates) {
  {
    LifelineGame g({simpleMC()}, "easy", [] { setUnlockProgress(1, 3); });
    g.h().advance(1200ms);
    shoot(g.h(), "game_lifelines_new_player.png");
  }
  {
    LifelineGame g({simpleMC()}, "easy", [] {
      setLifeline("shock", {true, true, 2});
      setLifeline("freeze", {true, true, 0});
      setLifeline("call", {true, false, 1});
      setUnlockProgress(4, 0);
    });
    g.h().advance(1200ms);
    shoot(g.h(), "game_lifelines_states.png");
  }
}

}  // namespace
}  // namespace screens_testing
