#pragma once
#include "app/VezurIzavur.h"

namespace vz {

class MenuView;
class Panels;
class SoundControl;

class ZibboIntroView : public VezurIzavur {
 public:
  ZibboIntroView();
  void setInstances(SoundControl* sound, Panels* panels, MenuView* menuView);

 private:
  SoundControl* sound_ = nullptr;
  Panels* panels_ = nullptr;
  MenuView* menuView_ = nullptr;
};

}  // namespace vz
