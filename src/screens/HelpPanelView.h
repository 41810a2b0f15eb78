#pragma once
#include <functional>
#include <string>

#include "app/VezurIzavur.h"
#include "screens/CardSlide.h"

namespace vz {

class Config;
class Panels;
class SoundControl;
class Tracking;

// The help card, over the game or the shop: how to answer, lives, points per level, the four
// lifelines and how they unlock, drawn as pictures with a few words.
class HelpPanelView : public VezurIzavur {
 public:
  HelpPanelView();
  void setInstances(Tracking* tracking, SoundControl* sound, Panels* panels);

  // The figures the pictures carry: the points per level and the right answers that unlock
  // each lifeline, from the settings.
  void fillFromSettings(const Config& config);
  // Slides up (the context names who opened it: "game", "title" or "end"); `close_btn` is
  // wired when it arrives.
  void slideUp(const std::string& context);
  // Turns invisible and slides down with the menu-down sound, then runs the action.
  void slideDown(std::function<void()> action);
  // Slides down silently with no action, then hides and unwires its button.
  void slideDownQuit();

  const std::string& context() const { return context_; }

 private:
  void closeTapped();
  void unwire();

  CardSlide slide_;
  std::string context_;
  Tracking* tracking_ = nullptr;
  SoundControl* sound_ = nullptr;
  Panels* panels_ = nullptr;
};

}  // namespace vz
