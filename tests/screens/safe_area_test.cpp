// A phone held upright (360 x 800, 9:20) shows only the middle of the design frame: the layout
// fills the height and crops the sides. Every screen is walked there, and nothing a player taps
// and no text may lie outside the window.
#include <sstream>

#include "platform/script/TapCheck.h"
#include "screens/EndView.h"
#include "screens/ReviewPanelView.h"
#include "screens/PanelsFixture.h"
#include "screens/ShopFixture.h"

namespace screens_testing {
namespace {

constexpr int kW = 360, kH = 800;

GameHarness::Options narrow() {
  GameHarness::Options o;
  o.width = kW;
  o.height = kH;
  return o;
}

platform::Rect worldRect(const platform::DisplayObject& o, const platform::Rect& local) {
  const auto t = o.worldTransform();
  const platform::Point p[4] = {t.apply({local.x, local.y}), t.apply({local.right(), local.y}),
                                t.apply({local.x, local.bottom()}), t.apply({local.right(), local.bottom()})};
  double l = p[0].x, r = p[0].x, top = p[0].y, b = p[0].y;
  for (const auto& q : p) {
    l = std::min(l, q.x);
    r = std::max(r, q.x);
    top = std::min(top, q.y);
    b = std::max(b, q.y);
  }
  return {l, top, r - l, b - top};
}

bool inside(const platform::Rect& r) {
  constexpr double kSlack = 1.0;  // a pixel of rounding
  return r.x >= -kSlack && r.y >= -kSlack && r.right() <= kW + kSlack && r.bottom() <= kH + kSlack;
}

std::string describe(const platform::Rect& r) {
  std::ostringstream s;
  s << "x " << static_cast<int>(r.x) << ".." << static_cast<int>(r.right()) << ", y " << static_cast<int>(r.y) << ".."
    << static_cast<int>(r.bottom());
  return s.str();
}

// Everything shown that takes a tap, and every text shown, that reaches outside the window.
void walk(const platform::DisplayObject& o, double alpha, std::vector<std::string>& out) {
  if (!o.visible()) return;
  alpha *= o.alpha();
  if (o.hasTapListener() && o.mouseEnabled()) {
    const auto r = o.worldBounds();
    if (!inside(r)) out.push_back("button " + o.path() + " at " + describe(r));
  }
  if (auto* t = dynamic_cast<const platform::TextField*>(&o); t && !t->text().empty() && alpha > 0.05) {
    const auto r = worldRect(*t, t->fit().textRect);
    if (!inside(r)) out.push_back("text " + o.path() + " \"" + t->text() + "\" at " + describe(r));
  }
  if (auto* c = dynamic_cast<const platform::Container*>(&o))
    for (int i = 0; i < c->numChildren(); ++i) walk(*c->childAt(i), alpha, out);
}

void expectInside(GameHarness& h, const std::string& where) {
  SCOPED_TRACE(where);
  std::vector<std::string> out;
  walk(h.stage(), 1.0, out);
  for (const auto& o : out) ADD_FAILURE() << where << ": " << o;
}

bool tappable(GameHarness& h, const std::string& path) { return platform::checkTap(h.stage(), path).ok(); }

void waitFor(GameHarness& h, const std::string& path, platform::Duration limit = 10s) {
  ASSERT_TRUE(h.advanceUntil([&] { return tappable(h, path); }, limit)) << path << ": "
                                                                          << platform::checkTap(h.stage(), path).problem;
}

// A new player's way through a game in the narrow window: the menu, the level card, the
// one-time help, a question, the help, information and pause cards, the Bible pop-up, a judged
// answer, the end screen and its review.
TEST(SafeArea, AGameInANarrowWindow) {
  GameHarness h(narrow());
  h.startAtMainMenu();
  expectInside(h, "main menu");
  ASSERT_TRUE(h.tap("menuView/play_btn"));
  ASSERT_NO_FATAL_FAILURE(waitFor(h, "levelPanel/easy_btn"));
  expectInside(h, "level card");
  ASSERT_TRUE(h.tap("levelPanel/easy_btn"));
  ASSERT_NO_FATAL_FAILURE(waitFor(h, "onBoardingView/close_btn"));
  h.advance(600ms);
  expectInside(h, "one-time help");
  ASSERT_TRUE(h.tap("onBoardingView/close_btn"));
  ASSERT_NO_FATAL_FAILURE(waitFor(h, "gameView/answer_1_mov"));
  h.advance(1500ms);
  expectInside(h, "question");

  for (const char* card : {"help", "info"}) {
    ASSERT_TRUE(h.tap(std::string("gameView/") + card + "_btn"));
    const std::string panel = std::string(card) + "Panel/close_btn";
    ASSERT_NO_FATAL_FAILURE(waitFor(h, panel));
    expectInside(h, std::string(card) + " card");
    ASSERT_TRUE(h.tap(panel));
    h.advance(500ms);  // the card has slid away
    ASSERT_NO_FATAL_FAILURE(waitFor(h, "gameView/answer_1_mov"));
  }
  vz::Panels::getInstance().showPausePanel("test");
  ASSERT_NO_FATAL_FAILURE(waitFor(h, "pausePanel/pause_btn"));
  expectInside(h, "pause card");
  ASSERT_TRUE(h.tap("pausePanel/pause_btn"));
  ASSERT_NO_FATAL_FAILURE(waitFor(h, "gameView/bible_btn_mov"));
  ASSERT_TRUE(h.tap("gameView/bible_btn_mov"));
  ASSERT_NO_FATAL_FAILURE(waitFor(h, "modalView/close_pop_btn"));
  h.advance(800ms);
  expectInside(h, "Bible pop-up");
  ASSERT_TRUE(h.tap("modalView/close_pop_btn"));
  ASSERT_NO_FATAL_FAILURE(waitFor(h, "gameView/answer_1_mov"));
  auto& view = *h.app().gameView;
  ASSERT_TRUE(h.tap(GameScreen::answer(view.correctSlot() == 1 ? 2 : 1)));
  h.advance(700ms);
  expectInside(h, "judged answer");

  // The rest runs out on the clock, a heart each time.
  ASSERT_NO_FATAL_FAILURE(waitFor(h, "endView/playAgainBtn", 300s));
  h.advance(7s);  // the count-ups
  expectInside(h, "end screen");
  ASSERT_TRUE(h.tap("endView/review_btn"));
  ASSERT_NO_FATAL_FAILURE(waitFor(h, "endView/reviewPanel/next_btn"));
  expectInside(h, "review card");
  ASSERT_TRUE(h.tap("endView/reviewPanel/done_btn"));
  ASSERT_NO_FATAL_FAILURE(waitFor(h, "endView/shopBtn"));
}

// The shop with gems to spend: its rows, the cart, the confirmation, and its help card.
TEST(SafeArea, TheShopInANarrowWindow) {
  Menu m(narrow());
  auto& h = m.h();
  m.user()["credits"] = 50;
  m.openShop();
  h.advance(600ms);
  expectInside(h, "shop");
  ASSERT_TRUE(h.tap("shopView/shock_easy/add_btn"));
  h.advance(300ms);
  expectInside(h, "shop with a filled cart");
  if (const char* d = std::getenv("VI_SAFE_AREA_SHOTS"); d && *d) h.screenshot(std::filesystem::path(d) / "shop_narrow.png");
  ASSERT_TRUE(h.tap("shopView/cart/buy_btn"));
  ASSERT_NO_FATAL_FAILURE(waitFor(h, "notificationView/yesBTN"));
  h.advance(500ms);
  expectInside(h, "cart confirmation");
  ASSERT_TRUE(h.tap("notificationView/cancelBTN"));
  ASSERT_NO_FATAL_FAILURE(waitFor(h, "shopView/help_btn"));
  ASSERT_TRUE(h.tap("shopView/help_btn"));
  ASSERT_NO_FATAL_FAILURE(waitFor(h, "helpPanel/close_btn"));
  expectInside(h, "help card over the shop");
}

// The lifelines at work, and the notification cards: an award, the reminder after a game and a
// download's confirmation.
TEST(SafeArea, LifelinesAndNotificationsInANarrowWindow) {
  BankDir bank({simpleMC()});
  GameHarness::Options o = narrow();
  o.appDir = bank.dir();
  GameHarness h(o);
  h.startAtMainMenu();
  vz::Player::getInstance().updateBoardingValue();
  allReady(2);
  ASSERT_TRUE(h.tap("menuView/play_btn"));
  ASSERT_NO_FATAL_FAILURE(waitFor(h, "levelPanel/easy_btn"));
  ASSERT_TRUE(h.tap("levelPanel/easy_btn"));
  ASSERT_NO_FATAL_FAILURE(waitFor(h, "gameView/lighting_btn_mov"));
  h.advance(1200ms);
  expectInside(h, "lifelines ready");
  ASSERT_TRUE(h.tap("gameView/lighting_btn_mov"));
  h.advance(2300ms);
  expectInside(h, "shock");
  ASSERT_NO_FATAL_FAILURE(waitFor(h, "gameView/freeze_btn_mov"));
  ASSERT_TRUE(h.tap("gameView/freeze_btn_mov"));
  h.advance(3400ms);
  expectInside(h, "freeze");
  ASSERT_NO_FATAL_FAILURE(waitFor(h, "gameView/call_zibbo_btn_mov"));
  ASSERT_TRUE(h.tap("gameView/call_zibbo_btn_mov"));
  h.advance(2700ms);
  expectInside(h, "call");

  auto& notes = *h.app().notificationView;
  notes.showAward("freeze", [] {});
  ASSERT_NO_FATAL_FAILURE(waitFor(h, "notificationView/okBTN"));
  expectInside(h, "award");
  ASSERT_TRUE(h.tap("notificationView/okBTN"));
  h.advance(600ms);
  notes.showEndNotification("call", [] {});
  ASSERT_NO_FATAL_FAILURE(waitFor(h, "notificationView/laterBTN"));
  expectInside(h, "award reminder");
  ASSERT_TRUE(h.tap("notificationView/laterBTN"));
  h.advance(600ms);
  notes.showConfirm("freeze", [] {}, [](const std::string&) {});
  ASSERT_NO_FATAL_FAILURE(waitFor(h, "notificationView/cancelBTN"));
  expectInside(h, "download confirmation");
}

}  // namespace
}  // namespace screens_testing
