/*
 * Plays the title sequence and leads from it to the game or the shop. init resets the view and
 * fades it in, then the title, and readyState hands over to the intro view according to
 * introType_. The buttons come in through fadeInStartBTN, which is called directly here when there
 * is no intro view. Play fades the buttons out and starts the take-off, while Shop hides the menu
 * at once; shopRecover brings it back without repeating the fades.
 */
#include "screens/MenuView.h"

#include "platform/system/Runtime.h"
#include "screens/BGView.h"
#include "screens/LoadView.h"
#include "screens/ShopView.h"
#include "screens/ZibboIntroView.h"
#include "services/Tracking.h"
#include "sound/SoundControl.h"
#include "screens/Press.h"

namespace vz {
namespace {
platform::Tweens& tweens() { return platform::Runtime::current().tweens(); }
constexpr const char* kButtons[] = {"shop_btn", "play_btn"};
}  // namespace

// The title image twinkles on a loop of its own, only while the menu is up: hidden, it asks the
// loop for no frames.
void MenuView::setTitleTwinkling(bool on) {
  // The cast gives null when the title is missing or is not a clip, and the call then does
  // nothing.
  if (auto* title = dynamic_cast<platform::Clip*>(part("title_img"))) {
    if (on) title->play();
    else title->stop();
  }
}

MenuView::MenuView() {
  setVisible(false);
  if (auto* clip = setArt("MenuView")) clip->gotoAndStop("idle");
  setTitleTwinkling(false);
}

void MenuView::setInstances(Tracking* tracking, ZibboIntroView* zibboIntro, BGView* bg, Panels* panels,
                            LoadView* loader, SoundControl* sound, ShopView* shopView) {
  tracking_ = tracking;
  zibboIntro_ = zibboIntro;
  bg_ = bg;
  panels_ = panels;
  loader_ = loader;
  sound_ = sound;
  shopView_ = shopView;
}

void MenuView::init(const std::string& introType) {
  if (sound_) sound_->stopSound();
  introType_ = introType;
  if (auto* clip = art()) clip->gotoAndStop("idle");
  if (loader_) loader_->hideIt();
  if (bg_) bg_->showIt();
  // Taps wired by an earlier showing must go before the new fade, or a button could act before it
  // is shown.
  disarmButtons();
  for (const char* name : {"title_img", "play_btn", "shop_btn"}) {
    if (auto* p = part(name)) {
      // A fade left from an earlier run would go on writing the alpha that is reset here.
      tweens().killTweensOf(p);
      p->setVisible(false);
      p->setAlpha(0);
    }
  }
  tweens().killTweensOf(this);
  showOnTop();
  setTitleTwinkling(true);
  setAlpha(0);
  // The view and the title fade one after the other, 1 s each, so the title is fully shown about 2
  // s after init.
  tweens().to(this, kFadeIn, {.alpha = 1}).onComplete([this] { fadeInTitle(); });
}

void MenuView::fadeInTitle() {
  auto* title = part("title_img");
  // With no title to fade, the sequence moves straight on instead of stopping here.
  if (!title) {
    readyState();
    return;
  }
  title->setVisible(true);
  // The completion reaches the menu itself, the title's parent: the tween dies with either.
  tweens().to(title, kFadeIn, {.alpha = 1}).onComplete([this] { readyState(); });
}

void MenuView::readyState() {
  if (tracking_) tracking_->changeScene("Main Menu", true);
  if (bg_) bg_->goToScene(1);
  determinZibboAction();
}

void MenuView::determinZibboAction() {
  if (!zibboIntro_) {
    fadeInStartBTN();
    return;
  }
  if (introType_ == "intro") zibboIntro_->flyIn();
  else if (introType_ == "skip") zibboIntro_->skipFlyIn();
  else if (introType_ == "level") zibboIntro_->shopRecover();
}

void MenuView::fadeInStartBTN() {
  showOnTop();
  for (const char* name : kButtons) {
    auto* b = part(name);
    if (!b) continue;
    b->setVisible(true);
    const bool play = std::string(name) == "play_btn";
    // The tap is wired only when the fade ends, so a half-visible button doesn't react.
    tweens().to(b, kFadeIn, {.alpha = 1}).onComplete([this, b, play] {
      if (play) onPress(b, [this] { startBTNHandler(); });
      else onPress(b, [this] { shopOpen(); });
    });
  }
}

void MenuView::disarmButtons() {
  for (const char* name : kButtons) {
    if (auto* b = part(name)) b->removeTapListener();
  }
}

void MenuView::startBTNHandler() {
  // Both go at once: a Shop press during Play's fade would open the shop under the take-off.
  disarmButtons();
  if (tracking_) tracking_->trackEvent("Interface", "Play Button", "Main Menu");
  // The press chirps; the take-off's own sound follows when the buttons have gone.
  if (sound_) sound_->playChirpSound();
  fadeOutStartBTN();
}

void MenuView::fadeOutStartBTN() {
  for (const char* name : kButtons) {
    auto* b = part(name);
    if (!b) continue;
    // Ends a fade-in that may still be running, since both tweens would drive the same alpha.
    tweens().killTweensOf(b);
    const bool play = std::string(name) == "play_btn";
    tweens().to(b, kButtonFadeOut, {.alpha = 0}).onComplete([this, b, play] {
      b->setVisible(false);
      // Both buttons finish a fade here, but only Play's completion goes on, so takeOff runs once
      // per press.
      if (!play) return;
      disarmButtons();
      if (auto* clip = art()) clip->gotoAndStop("hide");
      if (zibboIntro_) zibboIntro_->takeOff();
    });
  }
}

void MenuView::shopOpen() {
  disarmButtons();
  if (tracking_) tracking_->trackEvent("Interface", "Shop Button", "Main Menu");
  // The intro view and the menu are out of the way before the shop opens.
  if (zibboIntro_) zibboIntro_->shopHide();
  hideMenu();
  if (shopView_) shopView_->openShopOnTitleMenu();
}

void MenuView::hideMenu() {
  if (bg_) bg_->goToScene(2);
  hideToBack();
  setTitleTwinkling(false);
}

void MenuView::shopRecover() {
  ++shopRecovers_;
  setVisible(true);
  for (const char* name : kButtons) {
    if (auto* b = part(name)) {
      // The buttons start again from hidden and transparent, ready for a later fadeInStartBTN.
      tweens().killTweensOf(b);
      b->setVisible(false);
      b->setAlpha(0);
    }
  }
  disarmButtons();
  showOnTop();
  setTitleTwinkling(true);
  if (sound_) sound_->stopSound();
  if (zibboIntro_) zibboIntro_->shopRecover();
}

void MenuView::fadeOutTitle() {
  // Takes over from the view's own fade-in, which drives the same alpha. The background changes
  // scene only once the menu has gone.
  tweens().killTweensOf(this);
  tweens().to(this, kFadeOut, {.alpha = 0}).onComplete([this] {
    hideToBack();
    setTitleTwinkling(false);
    if (bg_) bg_->goToScene(2);
  });
}

}  // namespace vz
