#pragma once
#include <functional>

#include "app/VezurIzavur.h"
#include "screens/CardSlide.h"

namespace vz {

class Panels;
class SoundControl;
class Tracking;

// The pause card during a game; both its buttons resume.
class PausePanelView : public VezurIzavur {
 public:
  PausePanelView();
  void setInstances(Tracking* tracking, SoundControl* sound, Panels* panels);

  // Slides up silently; `pause_btn` and `close_btn` are wired when it arrives.
  void slideUp();
  // Slides down with the menu-down sound, then hides and runs the action.
  void slideDown(std::function<void()> action);
  // Slides down silently with no action, then hides and unwires its buttons.
  void slideDownQuit();

 private:
  void wireButtons();
  void unwireButtons();
  void resumeTapped();

  CardSlide slide_;
  Tracking* tracking_ = nullptr;
  SoundControl* sound_ = nullptr;
  Panels* panels_ = nullptr;
};

}  // namespace vz
