/*
 * Runs the gem shop on one clip whose parts are looked up by path, with missing parts skipped.
 * Opening it loads the player's gems into CREDIT, fills in prices and owned counts, and arms the
 * buttons that apply. Each press on an add button lowers CREDIT and records the new count in the
 * player's cart, while the player's own credit stays the reference for the cart's cost and for
 * undoing it. Buying, cancelling and leaving all pass through resetCart, which reads the player's
 * figures again and brings Play back. Callbacks handed to the player and the notification view
 * check a life token first, since they may run after the shop is gone.
 */
#include "screens/ShopView.h"

#include "app/Utility.h"
#include "content/Config.h"
#include "lifelines/LifeLines.h"
#include "platform/display/Clip.h"
#include "platform/display/TextField.h"
#include "platform/system/Runtime.h"
#include "play/Game.h"
#include "profile/Player.h"
#include "screens/BGView.h"
#include "screens/NotificationView.h"
#include "screens/Panels.h"
#include "services/Tracking.h"
#include "sound/SoundControl.h"
#include "screens/Press.h"

namespace vz {
using namespace std::chrono_literals;

namespace {

platform::Tweens& tweens() { return platform::Runtime::current().tweens(); }

// The lifelines on sale and the levels, in the order the shop walks them.
constexpr const char* kSold[] = {"shock", "freeze", "call"};
constexpr const char* kLevels[] = {"easy", "med", "hard"};

// Gives for example "shock_easy", which is both the clip's name and the key that tallyListener
// splits at the first underscore, so a lifeline name must not contain one.
std::string selectorOf(const std::string& lifeline, const std::string& level) { return lifeline + "_" + level; }

// The gauges of the notification bars and of the rows' ready badges show only through their windows.
constexpr const char* kGauges[] = {"shock_notification/icon", "freeze_notification/icon", "call_notification/icon",
                                   "shock_ready/icon", "freeze_ready/icon", "call_ready/icon"};

}  // namespace

namespace {
// The drawn width of 624 (8 to 632) is scaled to the visible 512 (64 to 576), a factor of about
// 0.82.
constexpr double kFit = 512.0 / 624.0;
// Takes the scaled left margin off again: 8 * 0.8205 is about 6.56, so the clip sits at 57.44, its
// drawn left edge lands on 64 and its right edge on 576.
constexpr double kFitX = 64 - 8 * kFit;
constexpr double kFitY = 80;
}  // namespace

ShopView::ShopView() : SingleInstance<ShopView>("ShopView.. use getInstance()") {
  setVisible(false);
  auto* clip = setArt("ShopView");
  if (!clip) return;
  clip->gotoAndStop(1);
  // The shop is drawn edge to edge (x 8..632). It is shown a little smaller, in the middle of
  // the frame, so that a phone held upright, which sees only x 64..576 of it, sees every row whole.
  clip->setScale(kFit);
  clip->setPosition(kFitX, kFitY);
  for (const char* gauge : kGauges) {
    const std::string g = gauge;
    if (auto* bar = part(g + "/bar")) {
      bar->setMask(part(g + "/bar_mask"));
      bar->setY(0);
    }
  }
  // A row whose lifeline is downloaded shows its badge full.
  for (const char* ll : kSold) {
    const std::string name = ll;
    if (auto* ready = clipAt(name + "_ready")) ready->gotoAndStop(name);
    if (auto* bar = part(name + "_ready/icon/bar")) bar->setY(-100);
  }
  if (auto* cart = clipAt("cart")) cart->gotoAndStop("idle");
  if (auto* play = clipAt("play_btn")) play->gotoAndStop("idle");
}

void ShopView::setInstances(Config* config, LifeLines* lifeLines, Player* player, Panels* panels, SoundControl* sound,
                            Tracking* tracking, BGView* bg, Game* game, Utility* utility,
                            NotificationView* notificationView) {
  config_ = config;
  lifeLines_ = lifeLines;
  player_ = player;
  panels_ = panels;
  sound_ = sound;
  tracking_ = tracking;
  bg_ = bg;
  game_ = game;
  utility_ = utility;
  notificationView_ = notificationView;
}

// --- parts ---------------------------------------------------------------------------------------

platform::Clip* ShopView::clipAt(const std::string& path) const { return dynamic_cast<platform::Clip*>(part(path)); }

// Gives null both when the part is missing and when it is not a text field, so callers have to
// test the result.
platform::TextField* ShopView::textAt(const std::string& path) const {
  return dynamic_cast<platform::TextField*>(part(path));
}

void ShopView::setTextAt(const std::string& path, const std::string& text) {
  if (auto* tf = textAt(path)) tf->setText(text);
}

void ShopView::arm(const std::string& button, std::function<void()> fn) {
  if (auto* b = part(button)) onPress(b, std::move(fn));
}

void ShopView::disarm(const std::string& button) {
  if (auto* b = part(button)) b->removeTapListener();
}

// --- opening -------------------------------------------------------------------------------------

void ShopView::openShopOnTitleMenu() {
  setUpShop();
  show("title");
}

void ShopView::openShop() {
  ++openedFromEnd_;
  setUpShop();
  show("end");
}

void ShopView::setUpShop() {
  // CREDIT is the balance after the cart, not the player's real credit; the two are equal while
  // the cart is empty.
  CREDIT = player_ ? player_->getCredit() : 0;
  // The prices come from the settings, which are read after the shop is made.
  for (const char* ll : kSold)
    for (const char* level : kLevels)
      setTextAt(selectorOf(ll, level) + "/price", std::to_string(config_ ? config_->getLLUsagePrice(ll, level) : 0));
  resetItemTalleys();
  // Visiting the shop ends the award reminder.
  if (player_) player_->resetNotificationStatus();
  // All rows are switched off first; setNotificationState then ends by switching on and arming the
  // rows the player can afford. That needs CREDIT, so CREDIT has to be set before this point.
  hideAllItemSelectorBtns();
  setNotificationState();
  hideCartButtons();
  enablePlay();
  arm("help_btn", [this] {
    if (panels_) panels_->showHelpPanel(Scene);
  });
  arm("info_btn", [this] {
    if (panels_) panels_->showInfoPanel(Scene);
  });
  setTextAt("gem_tally", std::to_string(CREDIT));
  if (tracking_) tracking_->changeScene("Shop", false);
}

void ShopView::show(const std::string& scene) {
  setVisible(true);
  Scene = scene;
  showOnTop();
  // showOnTop has just raised the shop, so the notification view is raised after it to stay above.
  if (notificationView_ && parent()) parent()->bringToFront(notificationView_->getClip());
  if (bg_) bg_->goToScene(3);
}

void ShopView::hide() {
  for (const char* b : {"play_btn/BTN", "help_btn", "info_btn", "shock_notification/dl_btn", "freeze_notification/dl_btn",
                        "call_notification/dl_btn", "cart/buy_btn", "cart/cancel_btn"})
    disarm(b);
  if (bg_) bg_->goToScene(1);
  hideToBack();
}

// --- the item selectors --------------------------------------------------------------------------

void ShopView::resetItemTalleys() {
  for (const char* ll : kSold)
    for (const char* level : kLevels) {
      const std::string sel = selectorOf(ll, level);
      if (auto* count = clipAt(sel + "/count")) count->gotoAndStop("idle");
      // With nothing in the cart, the tally shows what the player owns. tallyListener reads this
      // field back as its starting count, so it has to hold a plain number.
      const std::string owned = std::to_string(player_ ? player_->getLLCredit(ll, std::string(level)) : 0);
      setTextAt(sel + "/count/maxTxt", owned);
      setTextAt(sel + "/count/tally/txt", owned);
      setTextAt(sel + "/count/plus_txt", "");
    }
}

void ShopView::hideAllItemSelectorBtns() {
  for (const char* ll : kSold)
    for (const char* level : kLevels)
      if (auto* sel = clipAt(selectorOf(ll, level))) sel->gotoAndStop("off");
}

void ShopView::setNotificationState() {
  for (const char* ll : kSold) {
    const std::string name = ll;
    auto* bar = part(name + "_notification");
    if (!bar || !lifeLines_) continue;
    const std::string dl = name + "_notification/dl_btn";
    // The result reads the other way round from the name: false means the lifeline is still locked
    // and gets the progress bar, true means it is unlocked and may be waiting for its download.
    if (!lifeLines_->getlockedStatus(name)) {
      const UnlockTalley t = lifeLines_->getUnlockTalley(name);
      bar->setVisible(true);
      if (auto* b = clipAt(name + "_notification/bar")) b->gotoAndStop("locked");
      // Shows progress as "3/10" for a start of 3 and an end of 10; the gauge's height comes from
      // the same pair.
      setTextAt(name + "_notification/bar/tally", std::to_string(t.start) + "/" + std::to_string(t.end));
      if (auto* fill = part(name + "_notification/icon/bar"))
        fill->setY(utility_ ? utility_->convertTallyToYPos(t.start, t.end) : 0);
      disarm(dl);
      if (auto* b = part(dl)) b->setVisible(false);
    } else if (!lifeLines_->getDownLoadedStatus(name)) {
      bar->setVisible(true);
      if (auto* b = clipAt(name + "_notification/bar")) b->gotoAndStop("unlocked");
      // An unlocked lifeline has its gauge full, at the same -100 that the constructor gives the
      // ready badges.
      if (auto* fill = part(name + "_notification/icon/bar")) fill->setY(-100);
      if (auto* b = part(dl)) b->setVisible(true);
      arm(dl, [this, name] { dlEvent(name); });
    } else {
      bar->setVisible(false);
      disarm(dl);
    }
  }
  showItemSelectorBtns();
}

void ShopView::showItemSelectorBtns() {
  for (const char* ll : kSold)
    for (const char* level : kLevels) {
      const std::string sel = selectorOf(ll, level);
      auto* clip = clipAt(sel);
      if (!clip) continue;
      const int price = config_ ? config_->getLLUsagePrice(ll, level) : 0;
      // The test is for one more use on top of the cart: at a price of 30, a CREDIT of 30 keeps
      // the row on and 29 turns it off.
      if (CREDIT >= price) {
        clip->gotoAndStop("idle");
        arm(sel + "/add_btn", [this, sel] { tallyListener(sel); });
      } else {
        // The add handler stays: a press re-checks the price and does nothing then.
        clip->gotoAndStop("off");
      }
    }
}

// Adds one use to the cart. Example: with 2 owned, 50 gems and a price of 10, the first press
// stores a count of 3, leaves 40 and shows "+1"; the second stores 4, leaves 30 and shows "+2".
void ShopView::tallyListener(const std::string& selector) {
  // The running count is kept in the text field itself, so the next count is whatever is shown
  // plus one.
  auto* field = textAt(selector + "/count/tally/txt");
  const nlohmann::json shown = field ? field->text() : std::string();
  const int n = Config::toInt(&shown);
  const auto cut = selector.find('_');
  const std::string lifeline = selector.substr(0, cut);
  const std::string level = cut == std::string::npos ? std::string() : selector.substr(cut + 1);
  const int price = config_ ? config_->getLLUsagePrice(lifeline, level) : 0;
  if (sound_) sound_->playAnswerOverSound();
  // The price is checked again here because a row that has become too dear keeps its handler; such
  // a press makes its sound and changes nothing.
  if (CREDIT < price) return;
  CREDIT -= price;
  const int count = n + 1;
  // The cart takes the total the player will own, not the number added, together with the gems
  // that will be left.
  if (player_) player_->addToCart(lifeline, level, count, CREDIT);
  if (auto* c = clipAt(selector + "/count")) c->gotoAndStop("tally");
  setTextAt(selector + "/count/tally/txt", std::to_string(count));
  const int owned = player_ ? player_->getLLCredit(lifeline, level) : 0;
  setTextAt(selector + "/count/plus_txt", "+" + std::to_string(count - owned));
  setTextAt("gem_tally", std::to_string(CREDIT));
  // The new count and the gems left give a little pulse: this is what the press changed.
  for (const std::string& changed : {selector + "/count/tally", std::string("gem_tally")})
    if (auto* o = part(changed)) {
      o->setScale(1.2);
      tweens().to(o, 250ms, {.scaleX = 1, .scaleY = 1}).ease(platform::Ease::SineOut);
    }
  // The lower CREDIT may have put other rows out of reach, so every row is judged again.
  showItemSelectorBtns();
  showCartButtons();
}

// --- the cart ------------------------------------------------------------------------------------

std::function<void()> ShopView::guarded(std::function<void()> fn) const {
  // Held by the notification panels and the profile: does nothing once the shop is gone.
  return [life = lifeToken(), fn = std::move(fn)] {
    if (!life.expired()) fn();
  };
}

bool ShopView::cartIsEmpty() const {
  if (!player_) return true;
  // Cart counts include the uses already owned, so a row that was added to is at least 1 and one
  // positive count is enough.
  for (const char* ll : kSold)
    for (const char* level : kLevels)
      if (player_->getCartItem(ll, level) > 0) return false;
  return true;
}

void ShopView::showCartButtons() {
  if (auto* cart = clipAt("cart")) cart->gotoAndStop("cart");
  disablePlay();
  arm("cart/buy_btn", [this] { buyEvent(); });
  arm("cart/cancel_btn", [this] { resetCart(); });
  showCartSummary();
}

// Counts only the added uses: a cart count of 4 with 2 owned adds 2. The cost is the player's
// untouched credit less CREDIT, so 50 against 30 gives 20.
void ShopView::showCartSummary() {
  int uses = 0;
  if (player_)
    for (const char* ll : kSold)
      for (const char* level : kLevels)
        if (const int count = player_->getCartItem(ll, level); count > 0)
          uses += count - player_->getLLCredit(ll, std::string(level));
  const int cost = (player_ ? player_->getCredit() : 0) - CREDIT;
  setTextAt("cart/items_txt", std::to_string(uses) + (uses == 1 ? " lifeline use" : " lifeline uses"));
  setTextAt("cart/cost_txt", std::to_string(cost));
  setTextAt("cart/left_txt", std::to_string(CREDIT));
}

void ShopView::hideCartButtons() {
  if (auto* cart = clipAt("cart")) cart->gotoAndStop("idle");
  disarm("cart/buy_btn");
  disarm("cart/cancel_btn");
}

void ShopView::enablePlay() {
  if (auto* play = clipAt("play_btn")) play->gotoAndStop("idle");
  arm("play_btn/BTN", [this] { playAgainEvent(); });
}

void ShopView::disablePlay() {
  // A disabled Play takes no press: the cart must be bought or emptied first.
  if (auto* play = clipAt("play_btn")) play->gotoAndStop("disabled");
  disarm("play_btn/BTN");
}

// The order on the stage decides what covers what: with 6 children the shop goes to index 3,
// leaving two above it. With fewer than three children it stays where it is.
void ShopView::moveBelowNotifications() {
  // Third from the top: under the notification view and its backdrop.
  if (auto* p = parent(); p && p->numChildren() >= 3) p->setChildIndex(this, p->numChildren() - 3);
}

void ShopView::buyEvent() {
  if (cartIsEmpty()) return;
  // Only state 0 asks for confirmation, and only if there is a notification view to ask with;
  // otherwise the purchase goes ahead directly.
  if (player_ && player_->getPurchaseNotificationState() == 0 && notificationView_) {
    // The first callback empties the cart, the second buys it. Both are guarded because the panel
    // keeps them.
    notificationView_->showCart(guarded([this] { resetCart(); }), guarded([this] { purchaseItems(); }));
    moveBelowNotifications();
  } else {
    purchaseItems();
  }
}

void ShopView::purchaseItems() {
  if (!player_ || cartIsEmpty()) return;
  // While the purchase is being saved the cart must stay as it is: emptying it now would take
  // the gems and give nothing for them.
  disarm("cart/buy_btn");
  disarm("cart/cancel_btn");
  // The cart is cleared only from this callback, once the player object reports the purchase done.
  player_->makePurchase(guarded([this] { purchaseComplete(); }));
}

void ShopView::purchaseComplete() {
  // Reads the credit and the owned counts afresh, so the rows show the result of the purchase, and
  // gives Play back.
  resetCart();
  if (notificationView_) notificationView_->manuallyClosePanel();
}

// Drops the cart and shows the player's real figures again. CREDIT must be reloaded before the
// rows are refreshed, because they compare their prices with it.
void ShopView::resetCart() {
  if (sound_) sound_->playChirpSound();
  CREDIT = player_ ? player_->getCredit() : 0;
  setTextAt("gem_tally", std::to_string(CREDIT));
  if (player_) player_->resetCart();
  resetItemTalleys();
  showItemSelectorBtns();
  // An empty cart has nothing to buy or cancel.
  hideCartButtons();
  enablePlay();
}

// --- leaving -------------------------------------------------------------------------------------

void ShopView::playAgainEvent() {
  // Disarmed first so that a second press cannot restart the game twice. resetCart arms Play again
  // through enablePlay, so hide has to come after it to disarm the button for good.
  disarm("play_btn/BTN");
  if (sound_) sound_->playAnswerOverSound();
  resetCart();
  if (game_) game_->resetGame(Scene);
  if (tracking_) tracking_->trackEvent("Interface", "Play Again Button", "Shop View");
  hide();
}

// Follows the same order as playAgainEvent: the cart is dropped first, the game is told which
// scene the shop was opened from, and hide comes last.
void ShopView::resetGame() {
  disarm("play_btn/BTN");
  resetCart();
  if (game_) game_->resetGame(Scene);
  hide();
}

// --- downloads -----------------------------------------------------------------------------------

void ShopView::dlEvent(const std::string& lifeline) {
  // A lifeline that is already downloaded needs no confirmation, so a late press on its button
  // does nothing.
  if (!lifeLines_ || lifeLines_->getDownLoadedStatus(lifeline) || !notificationView_) return;
  notificationView_->showConfirm(lifeline, guarded([this] { setUpShopItem(""); }),
                                 [this, life = lifeToken()](const std::string& name) {
                                   if (!life.expired()) setUpShopItem(name);
                                 });
  moveBelowNotifications();
}

// Hides the notification bar if the name is one of the lifelines sold; any other name hides
// nothing. Either way the shop returns to the top, undoing moveBelowNotifications.
void ShopView::setUpShopItem(const std::string& lifeline) {
  for (const char* ll : kSold)
    if (lifeline == ll)
      if (auto* bar = part(lifeline + "_notification")) bar->setVisible(false);
  if (auto* p = parent()) p->bringToFront(this);
}

}  // namespace vz
