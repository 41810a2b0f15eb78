// The shop: item selectors and their prices, the cart and its confirmation, buying, Play, and
// the award reminder cleared by a visit. The shipped prices: shock 5/10/20, freeze 10/20/40,
// call 20/40/60 gems for easy/med/hard.
#include <algorithm>

#include "screens/BGView.h"
#include "screens/MenuView.h"
#include "screens/ShopFixture.h"

namespace screens_testing {
namespace {

std::string sel(const std::string& ll, const std::string& level) { return "shopView/" + ll + "_" + level; }
std::string add(const std::string& ll, const std::string& level) { return sel(ll, level) + "/add_btn"; }
std::optional<std::string> v(int n) { return std::to_string(n); }

// Every selector's look, in the order shock easy, med, hard, freeze easy, ... call hard.
std::vector<std::string> looks(Menu& m) {
  std::vector<std::string> out;
  for (const char* ll : kSold)
    for (const char* level : kLevels) out.push_back(m.label(sel(ll, level)));
  return out;
}

bool cartEmpty(vz::Player& p) {
  for (const char* ll : kSold)
    for (const char* level : kLevels)
      if (p.getCartItem(ll, level) != 0) return false;
  return true;
}

TEST(ShopOpen, SetsItselfUpFromTheProfileAndEndsTheAwardReminder) {
  Menu m;
  m.user()["credits"] = 25;
  m.user()["lifelines"]["freeze"]["credits"]["hard"] = 3;
  m.user()["settings"]["notification"] = 1;
  m.player().saveGameProgress("update_notification_state");
  m.settle();
  ASSERT_NO_FATAL_FAILURE(m.openShop());
  EXPECT_EQ(m.shop().scene(), "title");
  EXPECT_EQ(m.h().app().BG->scene(), 3);
  EXPECT_EQ(m.tracking().getCurrentScene(), "Shop");
  const auto& reported = m.tracking().reportedScenes();
  EXPECT_EQ(std::count(reported.begin(), reported.end(), "Shop"), 0) << "set, not reported";
  auto& stage = m.h().stage();
  EXPECT_GT(stage.childIndex(&m.notes()), stage.childIndex(&m.shop())) << "the notification view lies above the shop";

  EXPECT_EQ(m.h().text("shopView/gem_tally"), "25");
  EXPECT_EQ(m.h().text(sel("freeze", "hard") + "/count/maxTxt"), "3");
  EXPECT_EQ(m.h().text(sel("freeze", "hard") + "/count/tally/txt"), "3");
  EXPECT_EQ(m.label(sel("freeze", "hard") + "/count"), "idle");
  EXPECT_EQ(m.h().text(sel("call", "med") + "/price"), "40");
  EXPECT_EQ(m.label("shopView/cart"), "idle");
  EXPECT_EQ(m.label("shopView/play_btn"), "idle");
  EXPECT_TRUE(m.armed("shopView/play_btn/BTN"));

  // Visiting the shop ends the award reminder, so the next end screen does not show it.
  EXPECT_EQ(m.player().getNotificationState(), 0);
  m.settle();
  EXPECT_EQ(m.row().at("show_notification"), v(0));
}

// 25 gems: everything up to 20 is on sale. A 20-gem use leaves 5: every selector dearer than that
// turns "off" on the same tap, and an add press on one of them does nothing but its sound.
TEST(ShopSelectors, TooDearSelectorsTurnOffAtOnce) {
  Menu m;
  m.user()["credits"] = 25;
  ASSERT_NO_FATAL_FAILURE(m.openShop());
  using L = std::vector<std::string>;
  EXPECT_EQ(looks(m), (L{"idle", "idle", "idle", "idle", "idle", "off", "idle", "off", "off"}));
  ASSERT_TRUE(m.h().tap(add("shock", "hard")));
  EXPECT_EQ(looks(m), (L{"idle", "off", "off", "off", "off", "off", "off", "off", "off"}));
  EXPECT_EQ(m.shop().credit(), 5);
  EXPECT_EQ(m.h().text("shopView/gem_tally"), "5");

  const int sounds = m.sound().count("playAnswerOverSound");
  EXPECT_TRUE(m.rawTap(add("freeze", "easy"))) << "its handler stays and re-checks the price";
  EXPECT_EQ(m.sound().count("playAnswerOverSound"), sounds + 1);
  EXPECT_EQ(m.h().text(sel("freeze", "easy") + "/count/tally/txt"), "0");
  EXPECT_EQ(m.player().getCartItem("freeze", "easy"), 0);
  EXPECT_EQ(m.shop().credit(), 5);
}

TEST(ShopSelectors, WithTooFewGemsForAnythingAnAddPressChangesNothing) {
  Menu m;
  m.user()["credits"] = 4;
  ASSERT_NO_FATAL_FAILURE(m.openShop());
  for (const auto& look : looks(m)) EXPECT_EQ(look, "off");
  m.rawTap(add("shock", "easy"));
  EXPECT_EQ(m.h().text(sel("shock", "easy") + "/count/tally/txt"), "0");
  EXPECT_EQ(m.h().text("shopView/gem_tally"), "4");
  EXPECT_EQ(m.label("shopView/cart"), "idle");
  EXPECT_TRUE(cartEmpty(m.player()));
}

// The cart holds what the player will own: the first press on a selector shows the uses owned
// plus one, and Play takes no press while the cart holds something.
TEST(ShopSelectors, TheFirstAddShowsTheUsesOwnedPlusOne) {
  Menu m;
  m.user()["credits"] = 40;
  m.user()["lifelines"]["shock"]["credits"]["easy"] = 2;
  ASSERT_NO_FATAL_FAILURE(m.openShop());
  ASSERT_TRUE(m.h().tap(add("shock", "easy")));
  EXPECT_EQ(m.label(sel("shock", "easy") + "/count"), "tally");
  EXPECT_EQ(m.h().text(sel("shock", "easy") + "/count/tally/txt"), "3");
  EXPECT_EQ(m.h().text(sel("shock", "easy") + "/count/plus_txt"), "+1");
  EXPECT_EQ(m.player().getCartItem("shock", "easy"), 3) << "the cart holds the count after buying, not 1";
  EXPECT_EQ(m.player().getCartTotal(), 35);
  ASSERT_TRUE(m.h().tap(add("shock", "easy")));
  EXPECT_EQ(m.h().text(sel("shock", "easy") + "/count/tally/txt"), "4");
  EXPECT_EQ(m.player().getCartItem("shock", "easy"), 4);
  EXPECT_EQ(m.h().text(sel("shock", "easy") + "/count/maxTxt"), "2") << "the uses owned stay as they are";

  // The tray tells what is chosen, what it costs and what is left.
  EXPECT_EQ(m.label("shopView/cart"), "cart");
  EXPECT_EQ(m.h().text("shopView/cart/items_txt"), "2 lifeline uses");
  EXPECT_EQ(m.h().text("shopView/cart/cost_txt"), "10");
  EXPECT_EQ(m.h().text("shopView/cart/left_txt"), "30");
  EXPECT_EQ(m.h().text("shopView/gem_tally"), "30");

  EXPECT_EQ(m.label("shopView/play_btn"), "disabled");
  EXPECT_FALSE(m.rawTap("shopView/play_btn/BTN")) << "a disabled Play takes no press";
  EXPECT_TRUE(m.h().shown("shopView"));
  EXPECT_EQ(m.player().getCartItem("shock", "easy"), 4);
}

// Fills a cart of two items: 2 shock easy on top of 1 owned (10 gems) and 1 freeze med (20).
void fillCart(Menu& m) {
  m.user()["credits"] = 50;
  m.user()["lifelines"]["shock"]["credits"]["easy"] = 1;
  ASSERT_NO_FATAL_FAILURE(m.openShop());
  ASSERT_TRUE(m.h().tap(add("shock", "easy")));
  ASSERT_TRUE(m.h().tap(add("shock", "easy")));
  ASSERT_TRUE(m.h().tap(add("freeze", "med")));
  ASSERT_EQ(m.shop().credit(), 20);
}

// Cancel on the confirmation empties the whole cart; and an emptied cart has nothing to buy,
// though its total of 20 stays in the record.
TEST(ShopCart, CancelOnTheConfirmationEmptiesTheWholeCart) {
  Menu m;
  ASSERT_NO_FATAL_FAILURE(fillCart(m));
  ASSERT_TRUE(m.h().tap("shopView/cart/buy_btn"));
  ASSERT_TRUE(m.notes().isOpen());
  EXPECT_EQ(m.notes().scene(), "cart");
  auto& stage = m.h().stage();
  EXPECT_EQ(stage.childIndex(&m.shop()), stage.numChildren() - 3) << "third from the top, under the panel";
  EXPECT_EQ(m.h().text("notificationView/summaryTxt"), "Spend 30 gems on these lifeline uses? 20 will be left.");

  ASSERT_TRUE(m.h().tap("notificationView/cancelBTN"));
  EXPECT_FALSE(m.notes().isOpen());
  EXPECT_TRUE(cartEmpty(m.player()));
  EXPECT_EQ(m.player().getCartTotal(), 20);
  EXPECT_EQ(m.shop().credit(), 50);
  EXPECT_EQ(m.h().text("shopView/gem_tally"), "50");
  EXPECT_EQ(m.h().text(sel("shock", "easy") + "/count/tally/txt"), "1");
  EXPECT_EQ(m.label(sel("shock", "easy") + "/count"), "idle");
  EXPECT_EQ(m.h().text(sel("freeze", "med") + "/count/tally/txt"), "0");
  EXPECT_EQ(m.label("shopView/cart"), "idle");
  EXPECT_EQ(m.label("shopView/play_btn"), "idle");
  EXPECT_TRUE(m.armed("shopView/play_btn/BTN"));
  EXPECT_FALSE(m.armed("shopView/cart/buy_btn")) << "an emptied cart has no Buy";
  EXPECT_FALSE(m.armed("shopView/cart/cancel_btn"));
  m.player().makePurchase([] {});  // even asked directly, an empty cart buys nothing
  m.settle();
  EXPECT_EQ(m.player().getCredit(), 50) << "the old total is not charged";
  EXPECT_EQ(m.row().at("credits"), v(0));
}

// Yes confirms once: Cancel, Yes and the check box take no more presses, so the cart stays as it
// is while the purchase is saved; then the shop closes the panel.
TEST(ShopCart, YesBuysAndNothingOnThePanelActsWhileThePurchaseIsSaved) {
  Menu m;
  ASSERT_NO_FATAL_FAILURE(fillCart(m));
  ASSERT_TRUE(m.h().tap("shopView/cart/buy_btn"));
  ASSERT_TRUE(m.h().tap("notificationView/yesBTN"));
  for (const char* b : {"cancelBTN", "yesBTN", "checkBox"}) EXPECT_FALSE(m.armed(std::string("notificationView/") + b)) << b;
  EXPECT_FALSE(m.rawTap("notificationView/cancelBTN")) << "a Cancel now would empty the cart the purchase reads";
  EXPECT_TRUE(m.notes().isOpen()) << "the panel stays up until the purchase is saved";
  m.settle();
  EXPECT_FALSE(m.notes().isOpen());
  EXPECT_EQ(m.player().getCredit(), 20);
  EXPECT_EQ(m.player().getLLCredit("shock", std::string("easy")), 3);
  EXPECT_EQ(m.player().getLLCredit("freeze", std::string("med")), 1);
  EXPECT_TRUE(cartEmpty(m.player()));
  const auto row = m.row();
  EXPECT_EQ(row.at("credits"), v(20));
  EXPECT_EQ(row.at("usage_credits_shock_ll_easy"), v(3));
  EXPECT_EQ(row.at("usage_credits_freeze_ll_med"), v(1));
  // The shop shows the new figures.
  EXPECT_EQ(m.h().text("shopView/gem_tally"), "20");
  EXPECT_EQ(m.h().text(sel("shock", "easy") + "/count/maxTxt"), "3");
  EXPECT_EQ(m.label("shopView/cart"), "idle");
  EXPECT_TRUE(m.armed("shopView/play_btn/BTN"));
}

// Each tap on the check box flips and saves the flag; Yes waits for that save. Two taps leave the
// flag as it was, after two saves.
TEST(ShopCart, TwoCheckBoxTapsLeaveTheFlagAsItWas) {
  Menu m;
  ASSERT_NO_FATAL_FAILURE(fillCart(m));
  ASSERT_TRUE(m.h().tap("shopView/cart/buy_btn"));
  for (int tap = 1; tap <= 2; ++tap) {
    SCOPED_TRACE(tap);
    ASSERT_TRUE(m.h().tap("notificationView/checkBox"));
    EXPECT_EQ(m.label("notificationView/checkBox"), tap == 1 ? "checked" : "idle");
    EXPECT_EQ(m.player().getPurchaseNotificationState(), tap == 1 ? 1 : 0);
    EXPECT_FALSE(m.armed("notificationView/yesBTN")) << "Yes waits for the save";
    m.settle();
    EXPECT_EQ(m.row().at("show_purchase_notification"), v(tap == 1 ? 1 : 0));
    EXPECT_TRUE(m.armed("notificationView/yesBTN"));
  }
  ASSERT_TRUE(m.h().tap("notificationView/cancelBTN"));
}

TEST(ShopCart, WithTheConfirmationSwitchedOffBuyPurchasesAtOnce) {
  Menu m;
  m.user()["cart"]["notification"] = 1;
  ASSERT_NO_FATAL_FAILURE(fillCart(m));
  ASSERT_TRUE(m.h().tap("shopView/cart/buy_btn"));
  EXPECT_FALSE(m.notes().isOpen());
  EXPECT_FALSE(m.armed("shopView/cart/cancel_btn")) << "no emptying while the purchase is saved";
  EXPECT_FALSE(m.armed("shopView/cart/buy_btn"));
  m.settle();
  EXPECT_EQ(m.player().getCredit(), 20);
  EXPECT_EQ(m.player().getLLCredit("shock", std::string("easy")), 3);
  EXPECT_EQ(m.row().at("usage_credits_freeze_ll_med"), v(1));
  EXPECT_EQ(m.label("shopView/cart"), "idle");
}

// The shop sells uses of a lifeline that is still locked. Bought before its unlock, they are
// still there after it: the unlock's free use is "at least 1".
TEST(ShopCart, UsesBoughtForALockedLifelineSurviveItsUnlock) {
  Menu m;
  m.user()["credits"] = 20;
  m.user()["cart"]["notification"] = 1;
  m.user()["stats"]["answers"]["correct"] = 4;
  ASSERT_FALSE(m.player().get_LL_UnLock_Status("shock"));
  ASSERT_NO_FATAL_FAILURE(m.openShop());
  ASSERT_TRUE(m.h().tap(add("shock", "easy")));
  ASSERT_TRUE(m.h().tap(add("shock", "easy")));
  ASSERT_TRUE(m.h().tap("shopView/cart/buy_btn"));
  m.settle();
  ASSERT_EQ(m.player().getLLCredit("shock", std::string("easy")), 2);
  ASSERT_TRUE(m.h().tap("shopView/play_btn/BTN"));

  // A game at easy: the 5th correct answer in all unlocks the shock.
  GameScreen::chooseLevel("easy");
  m.h().app().menuView->hideToBack();
  vz::Game::getInstance().startGame();
  m.h().advance(600ms);
  auto& view = *m.h().app().gameView;
  ASSERT_TRUE(m.h().tap("gameView/answer_" + std::to_string(view.correctSlot()) + "_mov"));
  ASSERT_TRUE(m.until([&] { return m.notes().awardOpen(); })) << "no unlock";
  EXPECT_TRUE(m.player().get_LL_UnLock_Status("shock"));
  EXPECT_EQ(m.player().getLLCredit("shock", std::string("easy")), 2);
  m.settle();
  EXPECT_EQ(m.row().at("usage_credits_shock_ll_easy"), v(2));
}

// The notification bars: a locked lifeline's progress (the tally when it is next to unlock, else
// 0, over its threshold), the download button of one unlocked but not downloaded, and no bar for
// one that is ready.
TEST(ShopNotifications, EachBarShowsItsLifelinesState) {
  Menu m;
  auto& u = m.user();
  u["lifelines"]["shock"]["state"] = {{"unlocked", 1}, {"downloaded", 1}};
  u["lifelines"]["freeze"]["state"] = {{"unlocked", 1}, {"downloaded", 0}};
  u["lifelines"]["unlock_order"] = 3;
  u["stats"]["answers"]["correct"] = 12;
  ASSERT_NO_FATAL_FAILURE(m.openShop());
  EXPECT_FALSE(m.h().shown("shopView/shock_notification"));
  EXPECT_TRUE(m.h().shown("shopView/shock_ready_pill"));

  EXPECT_TRUE(m.h().shown("shopView/freeze_notification"));
  EXPECT_EQ(m.label("shopView/freeze_notification/bar"), "unlocked");
  EXPECT_DOUBLE_EQ(m.h().find("shopView/freeze_notification/icon/bar")->y(), -100);
  EXPECT_TRUE(m.h().shown("shopView/freeze_notification/dl_btn"));
  EXPECT_TRUE(m.armed("shopView/freeze_notification/dl_btn"));

  EXPECT_EQ(m.label("shopView/call_notification/bar"), "locked");
  EXPECT_EQ(m.h().text("shopView/call_notification/bar/tally"), "12/45");
  EXPECT_NEAR(m.h().find("shopView/call_notification/icon/bar")->y(), -100.0 * 12 / 45, 1e-9);
  EXPECT_FALSE(m.h().shown("shopView/call_notification/dl_btn"));
}

TEST(ShopNotifications, ALockedLifelineNotNextInLineReadsZero) {
  Menu m;
  m.user()["stats"]["answers"]["correct"] = 3;
  ASSERT_NO_FATAL_FAILURE(m.openShop());
  EXPECT_EQ(m.h().text("shopView/shock_notification/bar/tally"), "3/5");
  EXPECT_EQ(m.h().text("shopView/freeze_notification/bar/tally"), "0/15");
  EXPECT_EQ(m.h().text("shopView/call_notification/bar/tally"), "0/45");
  EXPECT_DOUBLE_EQ(m.h().find("shopView/freeze_notification/icon/bar")->y(), 0);
}

// A download from the shop: the confirmation over the shop, the progress, then the bar goes and
// the shop comes back to the front; the lifeline counts as downloaded.
TEST(ShopNotifications, ADownloadFromTheShopTakesTheBarAway) {
  Menu m;
  m.user()["lifelines"]["shock"]["state"] = {{"unlocked", 1}, {"downloaded", 0}};
  m.user()["lifelines"]["unlock_order"] = 2;
  ASSERT_NO_FATAL_FAILURE(m.openShop());
  ASSERT_TRUE(m.h().tap("shopView/shock_notification/dl_btn"));
  ASSERT_TRUE(m.notes().isOpen());
  EXPECT_EQ(m.notes().scene(), "confirm");
  EXPECT_EQ(m.h().text("notificationView/dl_indicator/statusTxt"), "SHOCK");
  auto& stage = m.h().stage();
  EXPECT_EQ(stage.childIndex(&m.shop()), stage.numChildren() - 3);
  ASSERT_TRUE(m.h().tap("notificationView/yesBTN"));
  m.h().advance(1500ms);
  EXPECT_FALSE(m.notes().isOpen());
  EXPECT_FALSE(m.h().shown("shopView/shock_notification"));
  EXPECT_EQ(stage.childIndex(&m.shop()), stage.numChildren() - 1) << "the shop is back in front";
  EXPECT_TRUE(m.player().get_LL_DownLoad_Status("shock"));
  m.settle();
  EXPECT_EQ(m.row().at("shock_ll_downloaded"), v(1));
}

// The download button of a lifeline that was downloaded since the shop set its bars up opens
// nothing.
TEST(ShopNotifications, TheDownloadButtonOfADownloadedLifelineDoesNothing) {
  Menu m;
  m.user()["lifelines"]["call"]["state"] = {{"unlocked", 1}, {"downloaded", 0}};
  ASSERT_NO_FATAL_FAILURE(m.openShop());
  m.player().update_LL_download_status("call");
  ASSERT_TRUE(m.h().tap("shopView/call_notification/dl_btn"));
  EXPECT_FALSE(m.notes().isOpen());
}

// Play leaves the shop the way it came: the menu's return from a shop opened on the title, the
// reset for the next game from one opened after a game. The information card's restart leaves
// it the same way, without the press sound and the event.
TEST(ShopPlay, PlayAndRestartLeaveTheShopTheWayItCame) {
  struct Case {
    bool fromEnd;
    bool restart;  // the information card's restart instead of Play
  };
  for (auto c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(std::string(c.fromEnd ? "after a game" : "from the title") + (c.restart ? ", restart" : ", Play"));
    Menu m;
    m.user()["credits"] = 30;
    m.player().updateScore(40);
    m.player().looseLife();
    if (c.fromEnd) {
      m.h().app().menuView->hideToBack();
      vz::Game::getInstance().openShop();
      m.h().advance(100ms);
      ASSERT_EQ(m.shop().scene(), "end");
    } else {
      ASSERT_NO_FATAL_FAILURE(m.openShop());
    }
    ASSERT_TRUE(m.h().tap(add("call", "easy")));
    const int recovers = m.h().app().menuView->shopRecovers();
    const int sounds = m.sound().count("playAnswerOverSound");
    if (c.restart) {
      m.shop().resetGame();
    } else {
      ASSERT_TRUE(m.h().tap("shopView/cart/cancel_btn"));
      ASSERT_TRUE(m.h().tap("shopView/play_btn/BTN"));
    }
    EXPECT_FALSE(m.h().shown("shopView"));
    EXPECT_FALSE(m.armed("shopView/play_btn/BTN"));
    EXPECT_FALSE(m.armed("shopView/help_btn"));
    EXPECT_EQ(m.h().app().BG->scene(), 1);
    EXPECT_TRUE(cartEmpty(m.player()));
    EXPECT_EQ(m.sound().count("playAnswerOverSound"), sounds + (c.restart ? 0 : 1));
    EXPECT_EQ(m.events("Play Again Button", "Shop View"), c.restart ? 0 : 1);
    if (c.fromEnd) {
      EXPECT_EQ(m.player().getLives(), 4);
      EXPECT_EQ(m.player().getScore(), 0);
    } else {
      EXPECT_EQ(m.h().app().menuView->shopRecovers(), recovers + 1);
      EXPECT_EQ(m.player().getScore(), 40) << "nothing of the game is reset from the title";
    }
  }
}

}  // namespace
}  // namespace screens_testing
