// Where the real-window tests (tests/e2e/*.sh) click, and what they expect to see there, taken
// from the game itself: each walk takes the game on the harness to the state a window test
// reaches, asks the question a finger or a key asks (checkTap) of every button that test clicks,
// and notes the button's centre in window pixels, its box and its look (the colours at nine points
// of the box). So moved or repainted art moves the clicks and the looks the window tests wait for.
//
// Run by the window tests as
//   VI_E2E_BUTTONS=FILE VI_E2E_WINDOW=640x1136 test_e2e --gtest_filter='ButtonPositions.<walk>'
// which appends "name x y left top width height" and 27 colour values a line to FILE. In the suite
// (no VI_E2E_BUTTONS) the same walks run and check that every one of those buttons can still be
// reached and tapped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "app/App.h"
#include "lifelines/LifeLines.h"
#include "platform/script/TapCheck.h"
#include "screens/PanelsFixture.h"
#include "screens/ShopFixture.h"

namespace {

using namespace std::chrono_literals;
using testing_support::GameHarness;

GameHarness::Options windowOptions() {
  GameHarness::Options o;
  if (const char* w = std::getenv("VI_E2E_WINDOW")) {
    const std::string s = w;
    const auto x = s.find('x');
    if (x != std::string::npos) {
      o.width = std::atoi(s.substr(0, x).c_str());
      o.height = std::atoi(s.substr(x + 1).c_str());
    }
  }
  return o;
}

// Notes buttons of the game as it stands, for the window tests.
class Positions {
 public:
  explicit Positions(GameHarness& h) : h_(h) {}

  bool tappable(const std::string& path) { return platform::checkTap(h_.stage(), path).ok(); }

  // Waits until the button would take a tap and has come to rest, then notes it as `name`.
  void note(const std::string& name, const std::string& path) {
    ASSERT_TRUE(h_.advanceUntil([&] { return tappable(path); }, 30s))
        << name << ": " << platform::checkTap(h_.stage(), path).problem;
    h_.advance(1200ms);  // slides and fades are over
    const auto check = platform::checkTap(h_.stage(), path);
    ASSERT_TRUE(check.ok()) << name << ": " << check.problem;
    const platform::Rect b = check.object->worldBounds();
    Place place;
    place.x = int(std::floor(check.at.x));
    place.y = int(std::floor(check.at.y));
    place.left = std::max(0, int(std::floor(b.x)));
    place.top = std::max(0, int(std::floor(b.y)));
    place.width = std::min(h_.runtime().rt().renderer().outputSize().width, std::ceil(b.right())) - place.left;
    place.height = std::min(h_.runtime().rt().renderer().outputSize().height, std::ceil(b.bottom())) - place.top;
    ASSERT_GE(place.width, 8) << name << " is too small to look at";
    ASSERT_GE(place.height, 8) << name << " is too small to look at";
    places_[name] = place;
    write(name, place);
  }
  // Notes something that takes no taps (a figure, a picture) by its box, once it is shown.
  void noteBox(const std::string& name, const std::string& path) {
    ASSERT_TRUE(h_.advanceUntil([&] { return h_.shown(path); }, 30s)) << name << ": " << path << " is not shown";
    h_.advance(1200ms);
    const platform::Rect b = h_.find(path)->worldBounds();
    Place place;
    place.left = std::max(0, int(std::floor(b.x)));
    place.top = std::max(0, int(std::floor(b.y)));
    place.width = int(std::ceil(b.right())) - place.left;
    place.height = int(std::ceil(b.bottom())) - place.top;
    place.x = place.left + place.width / 2;
    place.y = place.top + place.height / 2;
    ASSERT_GE(place.width, 8) << name << " is too small to look at";
    ASSERT_GE(place.height, 8) << name << " is too small to look at";
    places_[name] = place;
    write(name, place);
  }
  // Notes what is drawn now over the place of a button noted before (another look of it, or
  // whatever shows there once it has gone).
  void look(const std::string& name, const std::string& placeOf) {
    ASSERT_TRUE(places_.count(placeOf)) << placeOf << " was not noted";
    write(name, places_[placeOf]);
  }
  bool tap(const std::string& path) { return h_.tap(path); }

 private:
  struct Place {
    int x = 0, y = 0;                         // where a click lands
    int left = 0, top = 0, width = 0, height = 0;  // what the button covers
  };
  // The line: name, click point, the button's box, and its look: the colours at nine points of
  // the box (at 30, 50 and 70 % across and down), each the mean of the 5 x 5 pixels around it.
  // tests/e2e/lib.sh reads the same points of a window grab the same way.
  void write(const std::string& name, const Place& p) {
    auto& renderer = h_.runtime().rt().renderer();
    h_.runtime().rt().renderFrame();
    std::ostringstream line;
    line << name << ' ' << p.x << ' ' << p.y << ' ' << p.left << ' ' << p.top << ' ' << p.width << ' ' << p.height;
    for (int fy : {30, 50, 70})
      for (int fx : {30, 50, 70}) {
        const int cx = p.left + p.width * fx / 100, cy = p.top + p.height * fy / 100;
        long sum[3] = {0, 0, 0};
        for (int dy = -2; dy <= 2; ++dy)
          for (int dx = -2; dx <= 2; ++dx) {
            const std::uint32_t px = renderer.pixelAt(cx + dx, cy + dy);
            sum[0] += (px >> 16) & 0xFF;
            sum[1] += (px >> 8) & 0xFF;
            sum[2] += px & 0xFF;
          }
        line << ' ' << sum[0] / 25 << ' ' << sum[1] / 25 << ' ' << sum[2] / 25;
      }
    const char* file = std::getenv("VI_E2E_BUTTONS");
    if (!file) return;
    std::ofstream out(file, std::ios::app);
    out << line.str() << '\n';
    ASSERT_TRUE(out.good()) << "cannot write " << file;
  }

  GameHarness& h_;
  std::map<std::string, Place> places_;
};

// A new player: the menu, the level card, the one-time help, the game screen and its mute
// button in both looks (e2e_mute).
TEST(ButtonPositions, ANewPlayersWayToTheMuteButton) {
  GameHarness h(windowOptions());
  h.startAtMainMenu();
  Positions p(h);
  ASSERT_NO_FATAL_FAILURE(p.note("menu_play", "menuView/play_btn"));
  ASSERT_NO_FATAL_FAILURE(p.note("menu_shop", "menuView/shop_btn"));
  ASSERT_TRUE(p.tap("menuView/play_btn"));
  ASSERT_NO_FATAL_FAILURE(p.note("level_easy", "levelPanel/easy_btn"));
  ASSERT_TRUE(p.tap("levelPanel/easy_btn"));
  ASSERT_NO_FATAL_FAILURE(p.note("onboarding_close", "onBoardingView/close_btn"));
  ASSERT_TRUE(p.tap("onBoardingView/close_btn"));
  ASSERT_NO_FATAL_FAILURE(p.note("game_mute", "gameView/mute_btn"));
  ASSERT_TRUE(p.tap("gameView/mute_btn"));
  ASSERT_TRUE(h.advanceUntil([] { return vz::Player::getInstance().getMuteState() == 1; }, 2s));
  h.advance(300ms);
  ASSERT_NO_FATAL_FAILURE(p.look("game_mute_muted", "game_mute"));
}

// A player who owns every lifeline: the four lifeline buttons and the Bible's pop-up (e2e_lifelines).
TEST(ButtonPositions, TheLifelinesAndTheBiblePopUp) {
  GameHarness h(windowOptions());
  h.startAtMainMenu();
  vz::Player::getInstance().updateBoardingValue();
  screens_testing::allReady(3);
  Positions p(h);
  ASSERT_NO_FATAL_FAILURE(p.note("menu_play", "menuView/play_btn"));
  ASSERT_TRUE(p.tap("menuView/play_btn"));
  ASSERT_NO_FATAL_FAILURE(p.note("level_easy", "levelPanel/easy_btn"));
  ASSERT_TRUE(p.tap("levelPanel/easy_btn"));
  ASSERT_NO_FATAL_FAILURE(p.note("game_bible", "gameView/bible_btn_mov"));
  ASSERT_NO_FATAL_FAILURE(p.note("game_shock", "gameView/lighting_btn_mov"));
  ASSERT_NO_FATAL_FAILURE(p.note("game_freeze", "gameView/freeze_btn_mov"));
  ASSERT_NO_FATAL_FAILURE(p.note("game_call", "gameView/call_zibbo_btn_mov"));
  ASSERT_TRUE(p.tap("gameView/bible_btn_mov"));
  ASSERT_NO_FATAL_FAILURE(p.note("bible_close", "modalView/close_pop_btn"));
  ASSERT_TRUE(p.tap("modalView/close_pop_btn"));
}

// A player with 60 gems, the shock owned and the freeze unlocked but not yet downloaded: the
// shop, its gems, an item into the cart, Buy, the confirmation, the gems left; the freeze's download and its confirmation, and
// the shop once the download is done (e2e_shop).
TEST(ButtonPositions, TheShopsPurchaseAndDownload) {
  screens_testing::Menu m(windowOptions());
  auto& h = m.h();
  m.user()["credits"] = 60;
  vz::Player::getInstance().updateBoardingValue();
  screens_testing::setLifeline("shock", {true, true, 1});
  screens_testing::setLifeline("freeze", {true, false, 1});
  screens_testing::setUnlockProgress(3, 0);
  Positions p(h);
  ASSERT_NO_FATAL_FAILURE(p.note("menu_shop", "menuView/shop_btn"));
  ASSERT_TRUE(p.tap("menuView/shop_btn"));
  ASSERT_NO_FATAL_FAILURE(p.note("shop_add", "shopView/shock_easy/add_btn"));
  ASSERT_NO_FATAL_FAILURE(p.noteBox("shop_gems_60", "shopView/gem_tally"));
  ASSERT_NO_FATAL_FAILURE(p.note("shop_play", "shopView/play_btn/BTN"));
  ASSERT_TRUE(p.tap("shopView/shock_easy/add_btn"));
  ASSERT_NO_FATAL_FAILURE(p.note("shop_buy", "shopView/cart/buy_btn"));
  ASSERT_TRUE(p.tap("shopView/cart/buy_btn"));
  ASSERT_NO_FATAL_FAILURE(p.note("cart_yes", "notificationView/yesBTN"));
  ASSERT_TRUE(p.tap("notificationView/yesBTN"));
  ASSERT_TRUE(h.advanceUntil([&] { return m.player().getCredit() == 55 && !m.notes().isOpen(); }, 5s))
      << "the purchase did not go through";
  h.advance(1200ms);
  ASSERT_NO_FATAL_FAILURE(p.look("shop_gems_55", "shop_gems_60"));
  ASSERT_NO_FATAL_FAILURE(p.note("shop_download", "shopView/freeze_notification/dl_btn"));
  ASSERT_TRUE(p.tap("shopView/freeze_notification/dl_btn"));
  ASSERT_NO_FATAL_FAILURE(p.note("download_yes", "notificationView/yesBTN"));
  ASSERT_TRUE(p.tap("notificationView/yesBTN"));
  ASSERT_TRUE(h.advanceUntil([] { return vz::LifeLines::getInstance().getDownLoadedStatus("freeze"); }, 60s))
      << "the download never finished";
  h.advance(2s);
  ASSERT_FALSE(p.tappable("shopView/freeze_notification/dl_btn")) << "the download button is still there";
  ASSERT_NO_FATAL_FAILURE(p.look("shop_downloaded", "shop_download"));
}

}  // namespace
