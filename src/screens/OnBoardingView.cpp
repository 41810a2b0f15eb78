#include "screens/OnBoardingView.h"

#include "lifelines/LifeLines.h"
#include "platform/display/TextField.h"
#include "platform/system/Runtime.h"
#include "play/GameTimer.h"
#include "screens/OnBoardingBGView.h"
#include "services/Tracking.h"
#include "sound/SoundControl.h"
#include "screens/Press.h"

namespace vz {
namespace {
platform::Tweens& tweens() { return platform::Runtime::current().tweens(); }
}  // namespace

OnBoardingView::OnBoardingView() {
  setVisible(false);
  if (auto* clip = setArt("OnBoardingView")) clip->gotoAndStop(1);
  // The copy is drawn at the size of the game screen's own Bible button, and pulses from there.
  if (auto* copy = part("fake_bible_btn_mov")) copyScale_ = copy->scaleX();
  if (auto* t = dynamic_cast<platform::TextField*>(part("title_txt"))) t->setText("NEED A HINT?");
  if (auto* t = dynamic_cast<platform::TextField*>(part("body_txt"))) {
    t->setText("Tap the Bible to read the verse behind the question.\nIt is always there for you, and it never runs out!");
  }
  // The words and the pointer are not buttons: a tap on them is a tap on the card.
  for (const char* name : {"title_txt", "body_txt", "arrow"}) {
    if (auto* p = part(name)) p->setMouseEnabled(false);
  }
  // The pointer bobs only while the help is up: hidden, it asks the loop for no frames.
  if (auto* arrow = dynamic_cast<platform::Clip*>(part("arrow"))) arrow->stop();
}

void OnBoardingView::setInstances(GameTimer* timer, Tracking* tracking, Panels* panels,
                                  OnBoardingBGView* onBoardingBG, LifeLines* lifeLines, SoundControl* sound) {
  timer_ = timer;
  tracking_ = tracking;
  panels_ = panels;
  onBoardingBG_ = onBoardingBG;
  lifeLines_ = lifeLines;
  sound_ = sound;
}

void OnBoardingView::showHelp() {
  ++helpShown_;
  if (timer_) timer_->pauseGame();
  showOnTop();
  if (auto* arrow = dynamic_cast<platform::Clip*>(part("arrow"))) arrow->play();
  if (auto* copy = part("fake_bible_btn_mov")) copy->setVisible(true);
  pulse();
  if (onBoardingBG_) onBoardingBG_->two();
  if (sound_) sound_->playMenuUpSound();
  if (tracking_) tracking_->changeScene("OnBoarding", true);
  if (auto* close = part("close_btn")) onPress(close, [this] { closeHelp(); });
  if (auto* copy = part("fake_bible_btn_mov")) onPress(copy, [this] { LL_BTN_Handler(); });
}

void OnBoardingView::pulse() {
  animationDelay.cancel();
  auto* copy = part("fake_bible_btn_mov");
  if (!copy) return;
  tweens().to(copy, kPulseHalf, {.scaleX = copyScale_ * kPulseScale, .scaleY = copyScale_ * kPulseScale});
  tweens().to(copy, kPulseHalf, {.scaleX = copyScale_, .scaleY = copyScale_}).delay(kPulseHalf);
  animationDelay = platform::Runtime::current().loop().delay(kPulseEvery, [this] { pulse(); });
}

void OnBoardingView::stopPulse() {
  animationDelay.cancel();
  if (auto* copy = part("fake_bible_btn_mov")) {
    tweens().killTweensOf(copy);
    copy->setScale(copyScale_);
  }
}

void OnBoardingView::closeHelp() {
  if (timer_) timer_->resumeTimer();
  hide();
}

void OnBoardingView::LL_BTN_Handler() {
  // The help comes down first, so its backdrop no longer covers the stage when the lifeline
  // begins. Unlike closeHelp, this path does not resume the clock.
  hide();
  // Straight to the lifeline: the game screen's own button adds a press sound and an event,
  // the copy does not.
  if (lifeLines_) lifeLines_->Uselifeline("bible");
}

void OnBoardingView::hide() {
  setVisible(false);
  if (auto* arrow = dynamic_cast<platform::Clip*>(part("arrow"))) arrow->stop();
  stopPulse();
  hideToBack();
  if (onBoardingBG_) onBoardingBG_->hideIt();
  if (auto* close = part("close_btn")) close->removeTapListener();
  if (auto* copy = part("fake_bible_btn_mov")) copy->removeTapListener();
}

}  // namespace vz
