/*
 * Starts the whole app in a GameHarness and checks how it lays itself out, comes up and reacts to
 * its surroundings. A test builds its own harness, calls start() or startAtMainMenu(), steps time
 * where it needs to, and then reads the screens and the services' singletons. The cases cover
 * fitting the screens to the stage, the order of splash, loader and menu, app activation, damaged
 * data files and the drawing prepared behind the loader.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/App.h"
#include "content/Config.h"
#include "content/Question.h"
#include "profile/Player.h"
#include "screens/BGView.h"
#include "screens/GameView.h"
#include "screens/LoadView.h"
#include "screens/MenuView.h"
#include "screens/Panels.h"
#include "screens/SplashView.h"
#include "services/Tracking.h"
#include "sound/SoundControl.h"
#include "support/GameHarness.h"

namespace {

using namespace std::chrono_literals;
using testing_support::GameHarness;

TEST(Layout, FitsTheDesignFrameToTheStageHeight) {
  struct Row {
    int w, h;
    double scale, scaleW, centerX;
  };
  // The rows follow scale = h / 1136, scaleW = 640 * scale and centerX = (w - scaleW) / 2. For
  // 600x900 that is 0.792254, 507.042 and 46.479. On a stage narrower than the fitted frame, such
  // as 480x960, centerX turns negative (-30.423) and the frame hangs over both sides equally.
  const Row rows[] = {
      {540, 960, 0.84507, 540.845, -0.423},  {480, 960, 0.84507, 540.845, -30.423},
      {600, 900, 0.792254, 507.042, 46.479}, {800, 480, 0.422535, 270.423, 264.789},
      {640, 1136, 1.0, 640.0, 0.0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h));
    GameHarness h({.width = r.w, .height = r.h});
    h.start();
    auto& app = h.app();
    EXPECT_NEAR(app.appScale(), r.scale, 0.0005);
    EXPECT_NEAR(app.scaleW(), r.scaleW, 0.0005);
    EXPECT_NEAR(app.centerX(), r.centerX, 0.0005);
    // Zero for every row, because the height sets the scale and leaves no vertical margin.
    EXPECT_NEAR(app.centerY(), 0, 1e-9);
    // A fitted screen fills the height and is centred; a full-stage one covers the stage.
    EXPECT_NEAR(app.gameView->x(), r.centerX, 0.0005);
    EXPECT_NEAR(app.gameView->width(), r.scaleW, 0.0005);
    EXPECT_NEAR(app.gameView->height(), r.h, 0.0005);
    EXPECT_NEAR(app.BG->width(), r.w, 1e-9);
    EXPECT_NEAR(app.BG->height(), r.h, 1e-9);
    EXPECT_DOUBLE_EQ(app.BG->x(), 0);
  }
}

TEST(Layout, ResizeRunsItAgain) {
  GameHarness h;
  h.start();
  // The size of the 600x900 row above, so a resize has to end in the same numbers as a start at
  // that size.
  h.stage().resize(600, 900);
  EXPECT_NEAR(h.app().appScale(), 0.792254, 0.0005);
  EXPECT_NEAR(h.app().menuView->x(), 46.479, 0.0005);
  EXPECT_NEAR(h.app().BG->width(), 600, 1e-9);
}

TEST(Startup, ScreensAreStackedInOrderAndStartHidden) {
  GameHarness h;
  h.start();
  const char* order[] = {"splashView", "BG", "onBoardingBG", "onBoardingView", "panelBG", "levelPanel",
                         "gameView", "modalView", "endView", "shopView", "infoPanel", "pausePanel",
                         "helpPanel", "zibboIntroView", "loaderView", "menuView", "notificationView"};
  auto& st = h.stage();
  // The screens are siblings of the app on the stage and follow it directly, so the first sits at
  // the app's index plus one.
  const int base = st.childIndex(&h.app()) + 1;
  // The bound is the length of order[]; a screen added to the list needs it raised as well.
  for (int i = 0; i < 17; ++i) {
    auto* s = st.childAt(base + i);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name(), order[i]);
    EXPECT_FALSE(s->visible()) << order[i];
  }
}

TEST(Startup, SplashThenLoaderThenTheMenuOnceTheProfileIsIn) {
  GameHarness h;
  h.start();
  auto& app = h.app();
  h.advance(100ms);
  EXPECT_TRUE(app.splashView->visible());
  EXPECT_EQ(vz::Tracking::getInstance().getCurrentScene(), "Norvik Splash");
  // 100 + 1350 = 1450 ms, just short of the limit; the 100 ms after the next checks pass it.
  h.advance(1350ms);  // the splash stays at least 1500 ms after the first frame
  EXPECT_TRUE(app.splashView->visible());
  EXPECT_FALSE(app.loaderView->visible());
  h.advance(100ms);
  EXPECT_FALSE(app.splashView->visible());
  EXPECT_TRUE(app.loaderView->visible());
  EXPECT_TRUE(vz::Config::getInstance().isLoaded());
  EXPECT_TRUE(vz::Question::getInstance().isLoaded());

  // The profile comes from the store on a later turn; the sequence waits for it.
  ASSERT_TRUE(h.advanceUntil([&] { return vz::Player::getInstance().isLoaded(); }));
  ASSERT_TRUE(h.advanceUntil([&] { return app.isLoaded(); }, 100ms));
  EXPECT_EQ(vz::Tracking::getInstance().getCurrentScene(), "loader");
  // Still short of the bar's end; the 150 ms that follow bring the total to 1050.
  h.advance(900ms);  // the loader bar runs for one second
  EXPECT_FALSE(app.menuView->visible());
  EXPECT_TRUE(app.loaderView->visible());
  h.advance(150ms);
  EXPECT_EQ(vz::Tracking::getInstance().getCurrentScene(), "Intro");
  EXPECT_EQ(app.menuView->introType(), "intro");  // a new player sees the intro
  EXPECT_TRUE(app.menuView->visible());
  EXPECT_FALSE(app.loaderView->visible());
  EXPECT_TRUE(app.BG->visible());
  ASSERT_TRUE(h.advanceUntil([&] { return vz::Tracking::getInstance().getCurrentScene() == "Main Menu"; }, 3s));
  // Splash, loader and intro became the current scene without being reported, so the list holds a
  // single entry.
  EXPECT_EQ(vz::Tracking::getInstance().reportedScenes(), std::vector<std::string>{"Main Menu"});
}

TEST(Startup, ActivationEventsOnlyOnArm) {
  // The same events run on both architectures: with "ARM" they must reach the sound and the pause
  // panel, with "x86_64" they must change nothing.
  for (const char* arch : {"ARM", "x86_64"}) {
    SCOPED_TRACE(arch);
    GameHarness h({.cpuArch = arch});
    h.startAtMainMenu();
    auto& rt = h.runtime().rt();
    auto& sound = vz::SoundControl::getInstance();
    auto& panels = vz::Panels::getInstance();
    const bool arm = std::string(arch) == "ARM";
    rt.deactivated.emit();
    EXPECT_EQ(sound.appState(), arm ? "offline" : "online");
    EXPECT_EQ(panels.pauseRequests(), 0);  // not in a game: no pause panel
    rt.activated.emit();
    EXPECT_EQ(sound.appState(), "online");
    // Being in the "Game" scene is what sets the next deactivation apart from the first, so the
    // pause request comes from that; false keeps the scene out of the reports.
    vz::Tracking::getInstance().changeScene("Game", false);
    rt.deactivated.emit();
    EXPECT_EQ(panels.pauseRequests(), arm ? 1 : 0);
  }
}

// A copy of the game's folder whose files a test may break.
std::filesystem::path brokenAppDir(const std::filesystem::path& base, const char* file, const std::string& content) {
  // The assets are linked and the two data files copied, so that breaking one leaves the game's
  // own folder untouched. Creating a link that already exists throws, so base must not hold an
  // earlier copy.
  const std::filesystem::path src = VI_SOURCE_ROOT;
  auto dir = base / "broken-app";
  std::filesystem::create_directories(dir / "data");
  std::filesystem::create_directory_symlink(src / "assets", dir / "assets");
  std::filesystem::copy_file(src / "data" / "config.txt", dir / "data" / "config.txt");
  std::filesystem::copy_file(src / "data" / "questions.txt", dir / "data" / "questions.txt");
  // Empty content stands for a missing file; other text replaces the whole copied file.
  if (content.empty()) std::filesystem::remove(dir / file);
  else std::ofstream(dir / file, std::ios::trunc) << content;
  return dir;
}

TEST(Startup, ABrokenDataFileIsNamedOnTheLoader) {
  struct Row {
    const char* file;
    std::string content;
    std::string message;
  };
  // The first text has 14 characters, so the parser runs out of input at column 15. The second
  // parses but lacks the list. The third has empty content, which makes brokenAppDir() remove the
  // file.
  const Row rows[] = {
      {"data/questions.txt", "{\"question\": [", "data/questions.txt is not valid JSON (line 1, column 15)."},
      {"data/questions.txt", "{}", "data/questions.txt has no \"question\" list."},
      {"data/config.txt", "", "data/config.txt is missing."},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.message);
    // The process id keeps test processes that run side by side apart. The rows share this folder,
    // so it is cleared before each one.
    const auto tmp = std::filesystem::temp_directory_path() / ("vz-broken-" + std::to_string(::getpid()));
    std::filesystem::remove_all(tmp);
    GameHarness h({.appDir = brokenAppDir(tmp, r.file, r.content)});
    h.start();
    // Beyond the splash's 1500 ms and the loader bar's second, so the menu would have had time to
    // appear.
    h.advance(3000ms);
    auto* loader = h.app().loaderView;
    EXPECT_TRUE(loader->visible());
    EXPECT_NE(loader->errorText().find(r.message), std::string::npos) << loader->errorText();
    EXPECT_TRUE(h.shown("loaderView/error_txt"));
    EXPECT_FALSE(h.app().isLoaded());
    EXPECT_FALSE(h.app().menuView->visible());
    // Removes the link to the assets but not the assets themselves, as remove_all does not follow
    // symbolic links.
    std::filesystem::remove_all(tmp);
  }
}

}  // namespace

// Behind the loader every screen is rasterised ahead, the backdrop's other looks and the Bible
// pop-up among them (their soft shadows take tens of milliseconds): once the menu is up,
// nothing of theirs is left to rasterise at the size they show at.
TEST(Startup, TheLoaderPreparesEveryScreenTheBackdropsLooksAndTheBiblePopUp) {
  GameHarness h;
  h.startAtMainMenu();
  auto& renderer = h.runtime().rt().renderer();
  // Finishes work still queued from the startup, so that it is not counted against a screen below.
  renderer.finishPreparing();
  for (const char* name : {"menuView", "gameView", "BG", "modalView", "endView", "shopView", "pausePanel", "levelPanel"}) {
    SCOPED_TRACE(name);
    auto* screen = h.find(name);
    ASSERT_NE(screen, nullptr);
    // Read anew for each screen, so that one screen's miss is not charged to the next. Preparing a
    // screen that is ready must leave the count unchanged.
    const auto before = renderer.stats().rasterised;
    renderer.prepare(*screen);
    EXPECT_EQ(renderer.stats().rasterised, before) << "left to rasterise when it first shows";
  }
}
