#pragma once
#include "app/VezurIzavur.h"

namespace vz {


class PanelBGView : public VezurIzavur {
 public:
  PanelBGView();
  void setInstances();

 private:

};

}  // namespace vz
