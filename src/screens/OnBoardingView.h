#pragma once
#include "app/VezurIzavur.h"
#include "platform/loop/Loop.h"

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
  static constexpr auto kPulseEvery = std::chrono::milliseconds(1000);
  static constexpr auto kPulseHalf = std::chrono::milliseconds(500);
  static constexpr double kPulseScale = 1.05;

  OnBoardingView();
  void setInstances(GameTimer* timer, Tracking* tracking, Panels* panels, OnBoardingBGView* onBoardingBG,
                    LifeLines* lifeLines, SoundControl* sound);

  // Pauses the question and opens the onboarding help.
  void showHelp();
  // How often the help has opened.
  int helpShown() const { return helpShown_; }
  // Stops the pulse of the Bible button copy.
  void stopPulse();
  bool pulsing() const { return animationDelay.pending(); }

 private:
  double copyScale_ = 1.0;
  void pulse();
  void closeHelp();
  void LL_BTN_Handler();
  void hide();

  GameTimer* timer_ = nullptr;
  Tracking* tracking_ = nullptr;
  Panels* panels_ = nullptr;  // held, never called
  OnBoardingBGView* onBoardingBG_ = nullptr;
  LifeLines* lifeLines_ = nullptr;
  SoundControl* sound_ = nullptr;
  platform::Delay animationDelay;
  int helpShown_ = 0;
};

}  // namespace vz
