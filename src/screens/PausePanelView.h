#pragma once
#include "app/VezurIzavur.h"

namespace vz {

class Panels;
class SoundControl;
class Tracking;

class PausePanelView : public VezurIzavur {
 public:
  PausePanelView();
  void setInstances(Tracking* tracking, SoundControl* sound, Panels* panels);

 private:
  Tracking* tracking_ = nullptr;
  SoundControl* sound_ = nullptr;
  Panels* panels_ = nullptr;
};

}  // namespace vz
