// Headless pictures of the title and the onboarding help, for looking at: Zibbo mid-fly-in, the
// main menu with Zibbo at rest, the onboarding help over a question, and a contact sheet of
// Zibbo's idle movements and take-off. They go to $VI_SCREENSHOTS_DIR when it is set
// (docs/screens/ for the repository's copies), else next to the build.
#include <cairo.h>

#include <cstdlib>
#include <memory>

#include "screens/GameViewFixture.h"
#include "screens/OnBoardingView.h"
#include "screens/ZibboIntroView.h"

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

platform::Clip* zibboClip(GameHarness& h) {
  return dynamic_cast<platform::Clip*>(h.app().zibboIntroView->childAt(0));
}

// Runs the title up to the moment Zibbo's timeline shows `frame` of the fly-in.
bool flyInTo(GameHarness& h, int frame) {
  return h.advanceUntil([&] {
    auto* clip = zibboClip(h);
    return h.shown("zibboIntroView") && clip && clip->currentFrame() >= frame;
  });
}

TEST(TitleScreenshots, ZibboMidFlyInAndTheMainMenu) {
  GameHarness h;
  h.start();
  ASSERT_TRUE(flyInTo(h, 60));
  shoot(h, "title_zibbo_fly_in.png");
  ASSERT_TRUE(flyInTo(h, 150));
  shoot(h, "title_zibbo_touch_down.png");
  ASSERT_TRUE(h.advanceUntil([&] {
    auto* play = h.find("menuView/play_btn");
    return play && play->hasTapListener();
  }));
  shoot(h, "title_menu.png");
}

// The same frame in a wide window: Zibbo keeps his proportions and stands in the column.
TEST(TitleScreenshots, ZibboKeepsHisShapeInAWideWindow) {
  GameHarness::Options o;
  o.width = 1200;
  o.height = 900;
  GameHarness h(o);
  h.start();
  ASSERT_TRUE(h.advanceUntil([&] {
    auto* play = h.find("menuView/play_btn");
    return play && play->hasTapListener();
  }));
  shoot(h, "title_menu_wide.png");
  // The body is as wide as it is tall relative to the design: no stretch.
  auto* body = h.find("zibboIntroView/body");
  ASSERT_NE(body, nullptr);
  const auto b = body->worldBounds();
  const double scale = 900.0 / 1136.0;
  EXPECT_NEAR(b.width / b.height, 150.0 / 136.0, 0.02);
  EXPECT_NEAR(b.width, 150.0 * 1.15 * scale, 2.0);
  // and stands over the middle of the stage, like the menu's buttons
  EXPECT_NEAR(b.center().x, 600.0, 3.0);
}

TEST(TitleScreenshots, OnboardingHelpOverTheFirstQuestion) {
  BankDir bank({simpleMC()});
  GameHarness::Options o;
  o.appDir = bank.dir();
  GameHarness h(o);
  h.startAtMainMenu();
  GameScreen::chooseLevel("easy");
  h.app().menuView->hideToBack();
  h.app().zibboIntroView->shopHide();
  vz::Game::getInstance().startGame();
  ASSERT_TRUE(h.advanceUntil([&] { return h.shown("onBoardingView"); }, 5s));
  h.advance(250ms);  // mid-pulse
  shoot(h, "onboarding_help.png");
}

// One row per movement: the frames of tap-foot, weight-shift and take-off, cut from the title.
TEST(TitleScreenshots, ContactSheetOfZibbosMovements) {
  GameHarness h;
  h.start();
  ASSERT_TRUE(h.advanceUntil([&] {
    auto* play = h.find("menuView/play_btn");
    return play && play->hasTapListener();
  }));
  // Only Zibbo on the sky: the menu steps aside for the sheet.
  h.app().menuView->setVisible(false);
  auto* clip = zibboClip(h);
  ASSERT_NE(clip, nullptr);
  struct Row {
    const char* name;
    std::vector<int> frames;
  };
  const std::vector<Row> rows = {
      {"tapFoot", {186, 192, 196, 200, 207, 212, 218, 226, 235}},
      {"weightShift", {236, 243, 250, 257, 264, 270, 278, 286, 296}},
      {"takeOff", {297, 304, 310, 316, 319, 322, 326, 332, 340}},
  };
  // A cell: the part of the frame around Zibbo's spot.
  const int cx = 150, cy = 380, cw = 340, ch = 560, cols = 9;
  auto sheet = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, cw * cols / 2, ch * static_cast<int>(rows.size()) / 2),
      &cairo_surface_destroy);
  auto* cr = cairo_create(sheet.get());
  cairo_scale(cr, 0.5, 0.5);  // half size: the sheet is for looking at the poses
  const auto tmp = shotDir() / "zibbo_sheet_cell.png";
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].frames.size(); ++c) {
      clip->gotoAndStop(rows[r].frames[c]);
      ASSERT_TRUE(h.screenshot(tmp));
      auto* cell = cairo_image_surface_create_from_png(tmp.c_str());
      ASSERT_EQ(cairo_surface_status(cell), CAIRO_STATUS_SUCCESS);
      cairo_save(cr);
      cairo_rectangle(cr, double(c) * cw, double(r) * ch, cw, ch);
      cairo_clip(cr);
      cairo_set_source_surface(cr, cell, double(c) * cw - cx, double(r) * ch - cy);
      cairo_paint(cr);
      cairo_restore(cr);
      cairo_surface_destroy(cell);
    }
  }
  cairo_destroy(cr);
  std::filesystem::remove(tmp);
  const auto file = shotDir() / "zibbo_movements_sheet.png";
  ASSERT_EQ(cairo_surface_write_to_png(sheet.get(), file.c_str()), CAIRO_STATUS_SUCCESS);
  clip->gotoAndStop("rest");
}

}  // namespace
}  // namespace screens_testing
