#pragma once
#include "app/VezurIzavur.h"

namespace vz {


class OnBoardingBGView : public VezurIzavur {
 public:
  OnBoardingBGView();
  void setInstances();

 private:

};

}  // namespace vz
