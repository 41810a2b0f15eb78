#pragma once
#include "app/VezurIzavur.h"

namespace vz {

class MenuView;
class Panels;
class SoundControl;

// Zibbo on the title screen: the fly-in, the idle movements while the title waits, and the
// take-off to the level panel.
class ZibboIntroView : public VezurIzavur {
 public:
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

 private:
  SoundControl* sound_ = nullptr;
  Panels* panels_ = nullptr;
  MenuView* menuView_ = nullptr;
};

}  // namespace vz
