#pragma once
#include "app/VezurIzavur.h"

namespace vz {

class Panels;
class ShopView;
class SoundControl;
class Tracking;

class InfoPanelView : public VezurIzavur {
 public:
  InfoPanelView();
  void setInstances(Tracking* tracking, SoundControl* sound, Panels* panels, ShopView* shopView);

 private:
  Tracking* tracking_ = nullptr;
  SoundControl* sound_ = nullptr;
  Panels* panels_ = nullptr;
  ShopView* shopView_ = nullptr;
};

}  // namespace vz
