/*
 * Shows one modal panel at a time by jumping the art to a labelled frame, filling in its texts and
 * gauges and arming its buttons. The openers begin with show, and hide is the common way out: it
 * stops the tweens, detaches the buttons and runs the close callback. The download confirmation
 * leads on to a timed progress count that ends in downloadComplete, while a confirmed cart stays
 * up until its owner closes it. Callbacks are moved out of their members before they run, so one
 * that opens another panel doesn't have its new callbacks wiped.
 */
#include "screens/NotificationView.h"

#include <cmath>

#include "app/Utility.h"
#include "lifelines/LifeLines.h"
#include "platform/display/Clip.h"
#include "platform/display/TextField.h"
#include "platform/system/Runtime.h"
#include "profile/Player.h"
#include "screens/PanelBGView.h"
#include "services/Tracking.h"
#include "screens/Press.h"

namespace vz {
namespace {

platform::Tweens& tweens() { return platform::Runtime::current().tweens(); }

// Guards the jumps to a lifeline's frame: any other name leaves the clip on the frame it has.
bool isSoldLifeline(const std::string& n) { return n == "shock" || n == "freeze" || n == "call"; }

// Every button of every panel; a hide detaches them all.
constexpr const char* kButtons[] = {"okBTN", "laterBTN", "goToShopBTN", "cancelBTN", "yesBTN", "checkBox"};

// The lifeline gauges of the panels: each icon's `bar` shows only through its window.
constexpr const char* kGauges[] = {"indicator/lifeline/icon", "dl_indicator/ll/icon", "ll_status/shock_icon",
                                   "ll_status/freeze_icon", "ll_status/call_icon"};

}  // namespace

NotificationView::NotificationView() {
  setVisible(false);
  auto* clip = setArt("NotificationView");
  if (!clip) return;
  clip->gotoAndStop("idle");
  for (const char* gauge : kGauges) {
    const std::string g = gauge;
    if (auto* bar = part(g + "/bar")) {
      // The mask limits the bar to its window, so moving the bar up or down changes how full the
      // gauge looks.
      bar->setMask(part(g + "/bar_mask"));
      bar->setY(-100);
    }
  }
  if (auto* fill = part("progress/fill")) fill->setMask(part("progress/fill_mask"));
  if (auto* box = clipAt("checkBox")) box->gotoAndStop("idle");
}

void NotificationView::setInstances(Tracking* tracking, SoundControl* sound, Game* game, Player* player,
                                    LifeLines* lifeLines, Utility* utility, PanelBGView* panelBG) {
  tracking_ = tracking;
  sound_ = sound;
  game_ = game;
  player_ = player;
  lifeLines_ = lifeLines;
  utility_ = utility;
  panelBG_ = panelBG;
}

// --- parts ---------------------------------------------------------------------------------------

platform::Clip* NotificationView::clipAt(const std::string& path) const {
  return dynamic_cast<platform::Clip*>(part(path));
}

platform::TextField* NotificationView::textAt(const std::string& path) const {
  return dynamic_cast<platform::TextField*>(part(path));
}

void NotificationView::setTextAt(const std::string& path, const std::string& text) {
  if (auto* tf = textAt(path)) tf->setText(text);
}

void NotificationView::arm(const char* button, std::function<void()> fn) {
  // The tap areas lie over the faces drawn for them: the pressed look goes on the face shown,
  // found when the tap lands (each face lives on its panel's frames only).
  const std::string name = button;
  // Most buttons have one fixed face. "yes" is only a marker: the cart and the download
  // confirmation share that button, so the tap handler picks the face from Scene.
  std::string face;
  if (name == "okBTN") face = "ok_face";
  if (name == "laterBTN") face = "later_face";
  if (name == "goToShopBTN") face = "shop_face";
  if (name == "cancelBTN") face = "cancel_face";
  if (name == "yesBTN") face = "yes";
  if (auto* b = part(button)) {
    b->setTapListener([this, face, fn = std::move(fn)] {
      const std::string shown = face == "yes" ? (Scene == "cart" ? "buy_face" : "download_face") : face;
      if (auto* f = part(shown)) showPressed(*f);
      if (fn) fn();
    });
  }
}

void NotificationView::disarm(const char* button) {
  if (auto* b = part(button)) b->removeTapListener();
}

void NotificationView::detachButtons() {
  for (const char* b : kButtons) disarm(b);
}

// A y of 0 is an empty gauge and -100 a full one, so 40 percent is -40.
void NotificationView::setFill(const std::string& iconPath, double yPos) {
  if (auto* bar = part(iconPath + "/bar")) bar->setY(yPos);
}

// --- showing and hiding --------------------------------------------------------------------------

void NotificationView::show() {
  showOnTop();
  if (panelBG_) panelBG_->showAlert();
}

// The panel is fully closed before the close callback runs, because that callback may open the
// next panel. Running it earlier would let the steps here hide the new panel and detach its
// buttons.
void NotificationView::hide() {
  if (panelBG_) panelBG_->hideAlert();
  hideToBack();
  slideTween_.kill();
  indicatorTween_.kill();
  downloadTween_.kill();
  detachButtons();
  // A purchase not confirmed by now is dropped, so a later tap can't start it.
  cartCallBack = nullptr;
  // Emptying the member before the call keeps the callback to one run and leaves room for a new
  // one set from inside it.
  auto callBack = std::move(closeCallBack);
  closeCallBack = nullptr;
  if (callBack) {
    try {
      callBack();
    } catch (...) {
      // The opener's trouble; the panel is closed all the same.
    }
  }
}

// Starts one stage height below the resting place, or 1136 when there is no stage, and rises to y
// 0. The openers that slide arm their buttons in the arrival callback, so taps on the way up do
// nothing.
void NotificationView::slideIn(std::function<void()> arrived) {
  slideTween_.kill();
  const double below = stage ? stage->stageHeight() : 1136.0;
  setY(below);
  slideTween_ = tweens().to(this, kSlide, {.y = 0}).ease(platform::Ease::SineInOut).onComplete(std::move(arrived));
}

void NotificationView::manuallyClosePanel() {
  // Must come before hide, which would otherwise run the callback.
  closeCallBack = nullptr;
  hide();
}

// --- the award -----------------------------------------------------------------------------------

void NotificationView::showAward(const std::string& lifeline, std::function<void()> onClose) {
  show();
  Scene = "award";
  Power = lifeline;
  awardLifeline_ = lifeline;
  ++awardsShown_;
  closeCallBack = std::move(onClose);
  // Drops a shop callback left by an earlier reminder, which has no place on this panel.
  openShopCallBack = nullptr;
  if (auto* clip = art()) clip->gotoAndStop("award");
  setTextAt("nameTxt", lifeLines_ ? lifeLines_->getSize(lifeline) : std::string());
  if (tracking_) tracking_->changeScene("Awardared Lifeline Notification", false);
  if (auto* ll = clipAt("indicator/lifeline"); ll && isSoldLifeline(lifeline)) ll->gotoAndStop(lifeline);
  setFill("indicator/lifeline/icon", -100);
  slideIn([this] { arm("okBTN", [this] { closeAward(); }); });
}

void NotificationView::closeAward() {
  disarm("okBTN");
  hide();
}

// --- the award reminder --------------------------------------------------------------------------

void NotificationView::showEndNotification(const std::string& lifeline, std::function<void()> onShop) {
  show();
  Scene = "shop";
  closeCallBack = nullptr;
  openShopCallBack = std::move(onShop);
  Power = lifeline;
  if (auto* clip = art()) clip->gotoAndStop("shop");
  if (tracking_) tracking_->changeScene("Awareded Lifeline Notification Reminder", false);
  if (auto* status = clipAt("ll_status"); status && isSoldLifeline(lifeline)) status->gotoAndStop(lifeline);
  // Lifelines unlock in the order shock, freeze, call: every one up to the new one is earned.
  setFill("ll_status/shock_icon", -100);
  // For "freeze" the shock and freeze gauges are full and call stays empty; for "shock" only the
  // first is full.
  setFill("ll_status/freeze_icon", lifeline == "freeze" || lifeline == "call" ? -100 : 0);
  setFill("ll_status/call_icon", lifeline == "call" ? -100 : 0);
  slideIn([this] {
    arm("laterBTN", [this] { laterEvent(); });
    arm("goToShopBTN", [this] { goToShopEvent(); });
  });
}

// Also the first half of goToShopEvent, so both answers close the reminder and clear its flag.
void NotificationView::laterEvent() {
  hide();
  if (panelBG_) panelBG_->goScene("end");
  if (player_) player_->resetNotificationStatus();
}

// hide leaves openShopCallBack alone, so it can still be taken here after the panel has closed.
// The shop then opens over a closed reminder.
void NotificationView::goToShopEvent() {
  laterEvent();
  auto callBack = std::move(openShopCallBack);
  openShopCallBack = nullptr;
  if (callBack) callBack();
}

// --- the download confirmation and progress ------------------------------------------------------

void NotificationView::showConfirm(const std::string& lifeline, std::function<void()> onClose,
                                   std::function<void(const std::string&)> onDownload) {
  show();
  // This panel appears in place without sliding. An earlier slide could otherwise keep moving it,
  // or have left it below the stage.
  slideTween_.kill();
  setY(0);
  Scene = "confirm";
  Power = lifeline;
  closeCallBack = std::move(onClose);
  downloadCallBack = std::move(onDownload);
  openShopCallBack = nullptr;
  if (auto* clip = art()) clip->gotoAndStop("confirm");
  indicatorTween_.kill();
  // An earlier download leaves the indicator at its progress position, so it is put back each
  // time.
  if (auto* indicator = part("dl_indicator")) indicator->setY(kConfirmIndicatorY);
  if (auto* ll = clipAt("dl_indicator/ll"); ll && isSoldLifeline(lifeline)) ll->gotoAndStop(lifeline);
  setFill("dl_indicator/ll/icon", -100);
  if (auto* shiner = part("dl_indicator/shiner")) shiner->setVisible(true);
  setTextAt("dl_indicator/statusTxt", lifeLines_ ? lifeLines_->getSize(lifeline) : std::string());
  arm("cancelBTN", [this] { hide(); });
  arm("yesBTN", [this] { setUpDownloadPanel(); });
  if (tracking_) tracking_->changeScene("Purchase Confirmation", false);
}

// Both answers are disarmed first: a Cancel from here on would close the panel in the middle of
// the count. The count starts only when the indicator has reached its new place.
void NotificationView::setUpDownloadPanel() {
  disarm("cancelBTN");
  disarm("yesBTN");
  if (auto* clip = art()) clip->gotoAndStop("download");
  setTextAt("dl_indicator/statusTxt", "0%");
  if (auto* mask = part("progress/fill_mask")) mask->setScaleX(0);
  Scene = "download";
  indicatorTween_.kill();
  indicatorTween_ = tweens()
                        .to(part("dl_indicator"), kSlide, {.y = kDownloadIndicatorY})
                        .ease(platform::Ease::SineInOut)
                        .ownedBy(*this)
                        .onComplete([this] { beginDownload(); });
}

void NotificationView::beginDownload() {
  // The gauge was full on the confirmation as a picture of the lifeline; now it starts empty to
  // show progress.
  setFill("dl_indicator/ll/icon", 0);
  if (auto* shiner = part("dl_indicator/shiner")) shiner->setVisible(false);
  fakeDownload();
}

// Progress is a linear count from 0 to 100 over kDownload, with no transfer made here. At 250 ms
// the figure is 25.
void NotificationView::fakeDownload() {
  // Every download counts from 0 again.
  total = 0;
  // Starts the clock for the gauge, so its first step doesn't include the time before this
  // download.
  lastStatusAt_ = platform::Runtime::current().loop().now();
  downloadTween_.kill();
  downloadTween_ = tweens()
                       .number(*this, 0, 100, kDownload)
                       .ease(platform::Ease::Linear)
                       .onUpdate([this](double v) {
                         total = v;
                         showStatusCount();
                       })
                       .onComplete([this] { downloadComplete(); });
}

void NotificationView::showStatusCount() {
  // Rounds halves up, so 41.5 shows as 42. NaN is taken as 0 because converting it to int is
  // undefined.
  const int n = std::isnan(total) ? 0 : static_cast<int>(std::floor(total + 0.5));
  setTextAt("dl_indicator/statusTxt", std::to_string(n));
  // The progress bar follows the figure exactly: 42 gives a scale of 0.42.
  if (auto* mask = part("progress/fill_mask")) mask->setScaleX(n / 100.0);
  // The gauge trails the figure: each step starts a new one-second move to -n that replaces the
  // move under way, so each move only gets one step's worth of its (quadratic ease-out) way.
  const auto now = platform::Runtime::current().loop().now();
  // The time since the last update as a share of kDownload: 100 ms gives 0.1, which the ease-out
  // turns into 0.19. With the figure at 50 and the bar at -40, the bar then moves 19 percent of
  // the remaining 10, to -41.9.
  const double step = std::chrono::duration<double>(now - lastStatusAt_).count() / std::chrono::duration<double>(kDownload).count();
  lastStatusAt_ = now;
  if (auto* bar = part("dl_indicator/ll/icon/bar"))
    bar->setY(bar->y() + (-double(n) - bar->y()) * platform::applyEase(platform::Ease::QuadOut, step));
}

void NotificationView::downloadComplete() {
  // A copy, because the close callback run by hide may open another panel and change Power.
  const std::string lifeline = Power;
  // The download is recorded and the lifeline added before any callback runs, so the callbacks
  // find it in place.
  if (player_) player_->update_LL_download_status(lifeline);
  if (lifeLines_) lifeLines_->addToStage(lifeline);
  // Taken out before hide for the same reason as the name. The close callback therefore runs first
  // and this one second.
  auto callBack = std::move(downloadCallBack);
  downloadCallBack = nullptr;
  hide();
  if (callBack) callBack(lifeline);
}

// --- the cart confirmation -----------------------------------------------------------------------

void NotificationView::showCart(std::function<void()> onClose, std::function<void()> onBuy) {
  show();
  slideTween_.kill();
  setY(0);
  Scene = "cart";
  closeCallBack = std::move(onClose);
  cartCallBack = std::move(onBuy);
  openShopCallBack = nullptr;
  // Each showing gets its own number, so a check-box save that finishes late can be told from one
  // that belongs to this panel.
  ++cartShowing_;
  checkSavesPending_ = 0;
  cartConfirmed_ = false;
  if (auto* clip = art()) clip->gotoAndStop("cart");
  showCartSummary();
  arm("cancelBTN", [this] { hide(); });
  arm("yesBTN", [this] { cartYesEvent(); });
  arm("checkBox", [this] { checkBoxEvent(); });
}

// The cost is the credit less what the cart leaves. With a credit of 10 and 7 left, the text says
// "Spend 3 gems" and "7 will be left"; a cost of 1 uses "gem".
void NotificationView::showCartSummary() {
  if (!player_) return;
  const int left = player_->getCartTotal();
  const int cost = player_->getCredit() - left;
  setTextAt("summaryTxt", "Spend " + std::to_string(cost) + (cost == 1 ? " gem" : " gems") + " on these lifeline uses? " +
                              std::to_string(left) + " will be left.");
}

void NotificationView::cartYesEvent() {
  // Confirmed: nothing on the panel may act any more; the shop closes it once the purchase is
  // saved. (A Cancel now would empty the cart while the purchase is still being saved.)
  cartConfirmed_ = true;
  disarm("cancelBTN");
  disarm("yesBTN");
  disarm("checkBox");
  // Moved out before the call, so one showing can start the purchase only once.
  auto callBack = std::move(cartCallBack);
  cartCallBack = nullptr;
  if (callBack) callBack();
}

void NotificationView::checkBoxEvent() {
  // The frame label is the box's only state here: "checked" goes back to "idle", and anything else
  // becomes "checked".
  if (auto* box = clipAt("checkBox")) box->gotoAndStop(box->currentLabel() == "checked" ? "idle" : "checked");
  if (!player_) return;
  // Yes waits until the flag is saved: a purchase must not start while its save is under way.
  disarm("yesBTN");
  // Counts saves under way, since the box can be tapped again before the first one ends. After two
  // quick taps the first save brings the count to 1 and Yes stays off; the second brings it to 0.
  ++checkSavesPending_;
  const int showing = cartShowing_;
  player_->turnOffPurchaseNotification([this, life = lifeToken(), showing] {
    // The save may end after the view is gone, so the life token is tested before any member is
    // read. A save from an earlier showing stops here too and leaves the current count alone.
    if (life.expired() || showing != cartShowing_) return;
    // Yes comes back only if no save is pending and the cart is still open and unconfirmed.
    // Without these tests a late save could arm it on another panel or after the purchase has
    // begun.
    if (--checkSavesPending_ > 0 || cartConfirmed_ || !visible() || Scene != "cart") return;
    arm("yesBTN", [this] { cartYesEvent(); });
  });
}

}  // namespace vz
