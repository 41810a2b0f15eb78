/*
 * Drives a figure's entrance, idle movements and exit on one timeline, where scripts on the last
 * frame of each stretch move things on. After the entrance a timer picks an idle movement, whose
 * end starts the timer again, until takeOff breaks the cycle and its last frame opens the level
 * panel. currentlyAnimating keeps an idle movement from starting over another, and
 * animationCallBack holds what follows the current one.
 */
#include "screens/ZibboIntroView.h"

#include "app/Random.h"
#include "platform/system/Runtime.h"
#include "screens/MenuView.h"
#include "screens/Panels.h"
#include "sound/SoundControl.h"

namespace vz {

ZibboIntroView::ZibboIntroView() : picker_(&Random::randRange) {
  setVisible(false);
  // Zibbo is scenery: taps go through him to whatever lies below.
  setMouseEnabled(false);
  setMouseChildren(false);
  if (auto* clip = setArt("ZibboIntroView")) {
    clip->gotoAndStop(1);
    wireTimeline();
  }
  setLoopsRunning(false);
}

// Parts that are missing or are not clips are skipped, so art without one of these loops still
// works.
void ZibboIntroView::setLoopsRunning(bool running) {
  for (const char* name : {"eye_left", "eye_right", "flame_left", "flame_right"}) {
    auto* loop = dynamic_cast<platform::Clip*>(part(name));
    if (!loop) continue;
    if (running) loop->play();
    else loop->stop();
  }
}

void ZibboIntroView::setInstances(SoundControl* sound, Panels* panels, MenuView* menuView) {
  sound_ = sound;
  panels_ = panels;
  menuView_ = menuView;
}

// An empty picker brings back the default source, so picker_ can always be called.
void ZibboIntroView::setPicker(Picker picker) { picker_ = picker ? std::move(picker) : Picker(&Random::randRange); }

// The timeline's own scripts; the clip is our child, so they die with us.
void ZibboIntroView::wireTimeline() {
  // The constructor calls this only once the art is set, so the clip is used without a null test.
  auto* clip = art();
  clip->addFrameScript(kFlyInSoundFrame, [this] {
    if (sound_) {
      sound_->stopFlyInSound();
      sound_->playIntroSound();
    }
  });
  clip->addFrameScript(kFlyInDoneFrame, [this] { flyInComplete(); });
  clip->addFrameScript(kTapFootDoneFrame, [this] { animationComplete(kTapFootDoneFrame); });
  clip->addFrameScript(kWeightShiftDoneFrame, [this] { animationComplete(kWeightShiftDoneFrame); });
  clip->addFrameScript(kTakeOffDoneFrame, [this] { takeOffComplete(); });
}

void ZibboIntroView::fit() {
  auto* clip = art();
  if (!clip || scaleX() <= 0) return;
  // Cancels the uneven stretch: with scaleX 2 and scaleY 1, k is 0.5 and x is 160, so the width is
  // drawn at 2 * 0.5 = 1 like the height, and the centre stays put at 160 + 0.5 * 320 = 320.
  const double k = scaleY() / scaleX();
  clip->setScaleX(k);
  clip->setX(320.0 - 320.0 * k);
}

void ZibboIntroView::enterFrame() {
  // Fitting on each frame picks up a change of the stage's shape while the view is shown.
  fit();
  VezurIzavur::enterFrame();
}

void ZibboIntroView::flyIn() {
  if (sound_) sound_->flyInSound();
  flyInDelay = platform::Runtime::current().loop().delay(kFlyInDelay, [this] {
    fit();
    showOnTop();
    setLoopsRunning(true);
    currentlyAnimating = true;
    if (auto* clip = art()) clip->gotoAndPlay("start");
  });
}

void ZibboIntroView::skipFlyIn() {
  fit();
  showOnTop();
  setLoopsRunning(true);
  if (sound_) sound_->playIntroSound();
  if (auto* clip = art()) clip->gotoAndStop("rest");
  // The jump to "rest" does not play through the fly-in's last frame, so its ending is called by
  // hand to bring in the start button and the idle timer.
  flyInComplete();
}

void ZibboIntroView::flyInComplete() {
  if (auto* clip = art()) clip->stop();
  if (menuView_) menuView_->fadeInStartBTN();
  currentlyAnimating = false;
  startIdleTimer();
}

void ZibboIntroView::startIdleTimer() {
  delay = platform::Runtime::current().loop().delay(kIdleDelay, [this] { randomAnimation(); });
}

void ZibboIntroView::randomAnimation() {
  delay.cancel();
  if (currentlyAnimating) return;
  const int pick = picker_(0, 1);
  // The same pick twice plays the other movement; the raw pick is what is remembered.
  int index = pick;
  // The comparison is with the last raw pick, not the last movement: picks of 0, 0, 0 play tap,
  // shift, shift.
  if (menuAnimationPlayed && *menuAnimationPlayed == pick) index = pick == 0 ? 1 : 0;
  menuAnimationPlayed = pick;
  triggerAnimation(index);
}

void ZibboIntroView::triggerAnimation(int index) {
  // Set before the movement starts, so that its last frame finds the callback that restarts the
  // idle timer.
  animationCallBack = [this] { resetRandomAnimation(); };
  // at() throws for an index other than 0 or 1, so a picker from setPicker has to respect the
  // bounds it is given.
  if (availableMenuAnimations.at(static_cast<std::size_t>(index)) == "tap") {
    tapFoot();
  } else {
    weightShift();
  }
}

void ZibboIntroView::tapFoot() {
  if (auto* clip = art()) clip->stop();
  if (sound_) sound_->playTapSound();
  currentlyAnimating = true;
  if (auto* clip = art()) clip->gotoAndPlay("tapFoot");
}

void ZibboIntroView::weightShift() {
  if (auto* clip = art()) clip->stop();
  if (sound_) sound_->playShiftSound();
  currentlyAnimating = true;
  if (auto* clip = art()) clip->gotoAndPlay("weightShift");
}

void ZibboIntroView::animationComplete(int frame) {
  if (auto* clip = art()) clip->stop();
  if (sound_) {
    if (frame == kTapFootDoneFrame) sound_->stopTapSound();
    else sound_->stopShiftSound();
  }
  if (animationCallBack) {
    // Moved out and cleared before the call, so the callback is used once and may set a new one
    // without it being wiped.
    auto cb = std::move(animationCallBack);
    animationCallBack = nullptr;
    cb();
  }
  currentlyAnimating = false;
}

void ZibboIntroView::resetRandomAnimation() {
  if (auto* clip = art()) clip->stop();
  delay.cancel();
  currentlyAnimating = false;
  startIdleTimer();
}

void ZibboIntroView::takeOff() {
  delay.cancel();
  auto* clip = art();
  if (clip) clip->stop();
  if (sound_) sound_->stopSound();
  // Drops the callback of an idle movement cut short here, so it cannot start the idle timer
  // during the take-off.
  animationCallBack = nullptr;
  currentlyAnimating = false;
  if (clip) clip->gotoAndPlay("rest");
  if (sound_) sound_->playFlyOutSound();
  currentlyAnimating = true;
  if (clip) clip->gotoAndPlay("takeOff");
  if (auto* p = parent()) p->bringToFront(this);
  // The panel is prepared while the take-off plays and shown by takeOffComplete on its last frame.
  if (panels_) panels_->prepareLevelPanel();
}

void ZibboIntroView::takeOffComplete() {
  if (auto* clip = art()) clip->stop();
  // He has left the screen: hidden, he asks for no more frames.
  setVisible(false);
  setLoopsRunning(false);
  if (sound_) sound_->stopFlyOutSound();
  currentlyAnimating = false;
  animationCallBack = nullptr;
  ++levelPanelRequests_;
  if (panels_) panels_->showLevelPanel();
}

// Hands over to the level panel just as the end of a take-off does, but leaves the figure visible.
void ZibboIntroView::shopRecover() {
  if (auto* clip = art()) clip->stop();
  currentlyAnimating = false;
  animationCallBack = nullptr;
  ++levelPanelRequests_;
  if (panels_) panels_->showLevelPanel();
}

void ZibboIntroView::shopHide() {
  setVisible(false);
  setLoopsRunning(false);
  // Without this, a waiting timer would start an idle movement and its sound while the view is
  // hidden.
  delay.cancel();
  if (auto* clip = art()) clip->stop();
  if (sound_) {
    sound_->stopTapSound();
    sound_->stopShiftSound();
  }
}

}  // namespace vz
