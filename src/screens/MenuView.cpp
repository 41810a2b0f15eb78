#include "screens/MenuView.h"

#include "platform/system/Runtime.h"
#include "screens/BGView.h"
#include "screens/LoadView.h"
#include "services/Tracking.h"

namespace vz {
namespace {
platform::Tweens& tweens() { return platform::Runtime::current().tweens(); }
}  // namespace

MenuView::MenuView() {
  setVisible(false);
  if (auto* clip = setArt("MenuView")) clip->gotoAndStop("idle");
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
  introType_ = introType;
  if (auto* clip = art()) clip->gotoAndStop("idle");
  if (loader_) loader_->hideIt();
  if (bg_) bg_->showIt();
  for (const char* name : {"title_img", "play_btn", "shop_btn"}) {
    if (auto* p = part(name)) {
      p->setVisible(false);
      p->setAlpha(0);
    }
  }
  showOnTop();
  setAlpha(0);
  tweens().to(this, std::chrono::milliseconds(1000), {.alpha = 1}).onComplete([this] { fadeInTitle(); });
}

void MenuView::fadeInTitle() {
  auto* title = part("title_img");
  if (!title) {
    readyState();
    return;
  }
  title->setVisible(true);
  tweens().to(title, std::chrono::milliseconds(1000), {.alpha = 1}).onComplete([this] { readyState(); });
}

void MenuView::readyState() {
  if (tracking_) tracking_->changeScene("Main Menu", true);
  if (bg_) bg_->goToScene(1);
  determinZibboAction();
}

void MenuView::determinZibboAction() {
  // Zibbo's entrance comes with the title sequence's own work; until then the buttons come in
  // straight after the title.
  fadeInStartBTN();
}

void MenuView::fadeOutTitle() {}

void MenuView::fadeInStartBTN() {
  showOnTop();
  for (const char* name : {"shop_btn", "play_btn"}) {
    if (auto* b = part(name)) {
      b->setVisible(true);
      tweens().to(b, std::chrono::milliseconds(1000), {.alpha = 1});
    }
  }
}

}  // namespace vz
