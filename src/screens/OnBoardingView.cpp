#include "screens/OnBoardingView.h"

namespace vz {

OnBoardingView::OnBoardingView() {
  setVisible(false);
}

void OnBoardingView::setInstances(GameTimer* timer, Tracking* tracking, Panels* panels, OnBoardingBGView* onBoardingBG, LifeLines* lifeLines, SoundControl* sound) {
  timer_ = timer;
  tracking_ = tracking;
  panels_ = panels;
  onBoardingBG_ = onBoardingBG;
  lifeLines_ = lifeLines;
  sound_ = sound;
}

void OnBoardingView::stopPulse() {}

}  // namespace vz
