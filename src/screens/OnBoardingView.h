#pragma once
#include "app/VezurIzavur.h"

namespace vz {

class GameTimer;
class LifeLines;
class OnBoardingBGView;
class Panels;
class SoundControl;
class Tracking;

// The one-time help over the Bible lifeline: a pulsing copy of its button and a close button.
class OnBoardingView : public VezurIzavur {
 public:
  OnBoardingView();
  void setInstances(GameTimer* timer, Tracking* tracking, Panels* panels, OnBoardingBGView* onBoardingBG, LifeLines* lifeLines, SoundControl* sound);

 private:
  GameTimer* timer_ = nullptr;
  Tracking* tracking_ = nullptr;
  Panels* panels_ = nullptr;
  OnBoardingBGView* onBoardingBG_ = nullptr;
  LifeLines* lifeLines_ = nullptr;
  SoundControl* sound_ = nullptr;

 public:
  // Pauses the question and opens the onboarding help.
  void showHelp() { ++helpShown_; }
  int helpShown() const { return helpShown_; }
  // Stops the pulse of the Bible button copy.
  void stopPulse();

 private:
  int helpShown_ = 0;
};

}  // namespace vz
