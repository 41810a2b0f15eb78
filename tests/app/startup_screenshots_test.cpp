// Headless pictures of the start-up screens, for looking at: the splash, the loader and the main
// menu, and the menu in a wide and a narrow window. They go to $VI_SCREENSHOTS_DIR when it is set
// (docs/screens/ for the repository's copies), else next to the build.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/App.h"
#include "platform/render/Renderer.h"
#include "profile/Player.h"
#include "screens/LoadView.h"
#include "screens/SplashView.h"
#include "support/GameHarness.h"

namespace {

using namespace std::chrono_literals;
using testing_support::GameHarness;

std::filesystem::path shotDir() {
  if (const char* dir = std::getenv("VI_SCREENSHOTS_DIR"); dir && *dir) return dir;
  return std::filesystem::path(VI_BINARY_ROOT) / "screenshots";
}

struct Rgb {
  int r, g, b;
};
Rgb pixel(GameHarness& h, int x, int y) {
  const auto p = h.runtime().rt().renderer().pixelAt(x, y);
  return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
}
bool nightSky(Rgb c) { return c.b > 80 && c.b > c.r + 30; }

TEST(StartupScreenshots, SplashLoaderAndMenuAreDrawn) {
  GameHarness h;
  h.start();
  h.advance(500ms);
  ASSERT_TRUE(h.app().splashView->visible());
  ASSERT_TRUE(h.screenshot(shotDir() / "startup_splash.png"));
  EXPECT_TRUE(nightSky(pixel(h, 20, 20)));      // the sky behind the card
  const Rgb card = pixel(h, 160, 400);          // the maker's cream card
  EXPECT_GT(card.r + card.g + card.b, 450);

  h.advance(1100ms);
  ASSERT_TRUE(h.app().loaderView->visible());
  ASSERT_TRUE(h.screenshot(shotDir() / "startup_loader.png"));
  EXPECT_TRUE(nightSky(pixel(h, 20, 1100)));

  ASSERT_TRUE(h.advanceUntil([&] {
    auto* play = h.find("menuView/play_btn");
    return h.shown("menuView") && play && play->visible() && play->alpha() >= 1.0;
  }));
  EXPECT_FALSE(h.app().loaderView->visible());
  ASSERT_TRUE(h.screenshot(shotDir() / "startup_menu.png"));
  // The Play button is green where it is.
  auto* play = h.find("menuView/play_btn");
  const auto c = play->worldBounds().center();
  const Rgb green = pixel(h, int(c.x) + 100, int(c.y) + 22);
  EXPECT_GT(green.g, green.r + 40) << green.r << "," << green.g << "," << green.b;
}

TEST(StartupScreenshots, MenuInWideAndNarrowWindows) {
  for (auto [w, hgt, name] : {std::tuple{1600, 900, "startup_menu_wide.png"}, std::tuple{480, 960, "startup_menu_narrow.png"}}) {
    SCOPED_TRACE(name);
    GameHarness h({.width = w, .height = hgt});
    h.startAtMainMenu();
    ASSERT_TRUE(h.screenshot(shotDir() / name));
    // The background fills the bands beside the design frame.
    EXPECT_TRUE(nightSky(pixel(h, 2, hgt / 2)));
    EXPECT_TRUE(nightSky(pixel(h, w - 3, hgt / 2)));
  }
}

}  // namespace
