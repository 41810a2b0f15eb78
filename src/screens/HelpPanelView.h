#pragma once
#include <functional>
#include <string>

#include "app/VezurIzavur.h"

namespace vz {

class Panels;
class SoundControl;
class Tracking;

// The help card, over the game or the shop.
class HelpPanelView : public VezurIzavur {
 public:
  HelpPanelView();
  void setInstances(Tracking* tracking, SoundControl* sound, Panels* panels);

  // Slides up (the context names who opened it: "game", "title" or "end"); `close_btn` is
  // wired when it arrives.
  void slideUp(const std::string& context);
  // Turns invisible and slides down with the menu-down sound, then runs the action.
  void slideDown(std::function<void()> action);
  // Slides down silently with no action, then hides and unwires its button.
  void slideDownQuit();

 private:
  Tracking* tracking_ = nullptr;
  SoundControl* sound_ = nullptr;
  Panels* panels_ = nullptr;
};

}  // namespace vz
