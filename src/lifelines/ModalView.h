#pragma once
#include "app/VezurIzavur.h"

namespace vz {

class Tracking;

class ModalView : public VezurIzavur {
 public:
  ModalView();
  void setInstances(Tracking* tracking);

 private:
  Tracking* tracking_ = nullptr;
};

}  // namespace vz
