#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/VezurIzavur.h"
#include "platform/loop/Loop.h"

namespace vz {

class MenuView;
class Panels;
class SoundControl;

// Zibbo on the title screen: the fly-in, the idle movements while the title waits, and the
// take-off to the level panel. One timeline holds it all (assets/clips/ZibboIntroView.json):
// "start" .. 185 the fly-in, "rest" the still pose, "tapFoot" .. 235, "weightShift" .. 296 and
// "takeOff" .. 382.
class ZibboIntroView : public VezurIzavur {
 public:
  static constexpr int kFlyInSoundFrame = 147;
  static constexpr int kFlyInDoneFrame = 185;
  static constexpr int kTapFootDoneFrame = 235;
  static constexpr int kWeightShiftDoneFrame = 296;
  static constexpr int kTakeOffDoneFrame = 382;
  // From the fly-in sound to Zibbo coming into view.
  static constexpr auto kFlyInDelay = std::chrono::milliseconds(1900);
  // Between the end of one idle movement (or the fly-in) and the next.
  static constexpr auto kIdleDelay = std::chrono::milliseconds(5000);

  ZibboIntroView();
  void setInstances(SoundControl* sound, Panels* panels, MenuView* menuView);

  // The full fly-in (first start).
  void flyIn();
  // Zibbo at once in the still pose, with the intro music.
  void skipFlyIn();
  // Back from a game or a shop opened on the title: stops and opens the level panel.
  void shopRecover();
  // The Play button: stops the idle movements and takes off, then opens the level panel.
  void takeOff();
  // The Shop button: Zibbo hides and any idle movement stops.
  void shopHide();

  bool isAnimating() const { return currentlyAnimating; }
  bool idleTimerPending() const { return delay.pending(); }
  // The last raw pick of the idle movements (unset before the first).
  std::optional<int> lastPick() const { return menuAnimationPlayed; }
  // Where the idle movements draw their pick from (whole numbers, both bounds included); the
  // game's uniform source unless a test hands in its own.
  using Picker = std::function<int(int lower, int upper)>;
  void setPicker(Picker picker);
  // How often Zibbo has handed over to the level panel (after a take-off or a return).
  int levelPanelRequests() const { return levelPanelRequests_; }

  void enterFrame() override;

 private:
  void wireTimeline();
  void flyInComplete();
  void startIdleTimer();
  void randomAnimation();
  void triggerAnimation(int index);
  void tapFoot();
  void weightShift();
  void animationComplete(int frame);
  void resetRandomAnimation();
  void takeOffComplete();
  // Keeps Zibbo in proportion: the screen is stretched over the whole stage, Zibbo is drawn in
  // the design frame, fitted to the stage's height and centred like the fitted screens.
  void fit();
  // His eyes blink and his flames flicker on loops of their own; they run only while he is shown,
  // so that a hidden Zibbo asks the loop for no frames.
  void setLoopsRunning(bool running);

  SoundControl* sound_ = nullptr;
  Panels* panels_ = nullptr;
  MenuView* menuView_ = nullptr;

  bool currentlyAnimating = false;
  platform::Delay delay;
  platform::Delay flyInDelay;
  std::function<void()> animationCallBack;
  std::optional<int> menuAnimationPlayed;
  const std::vector<std::string> availableMenuAnimations{"tap", "shift"};
  Picker picker_;
  int levelPanelRequests_ = 0;
};

}  // namespace vz
