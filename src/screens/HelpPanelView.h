#pragma once
#include "app/VezurIzavur.h"

namespace vz {

class Panels;
class SoundControl;
class Tracking;

class HelpPanelView : public VezurIzavur {
 public:
  HelpPanelView();
  void setInstances(Tracking* tracking, SoundControl* sound, Panels* panels);

 private:
  Tracking* tracking_ = nullptr;
  SoundControl* sound_ = nullptr;
  Panels* panels_ = nullptr;
};

}  // namespace vz
