#pragma once
#include "app/VezurIzavur.h"

namespace vz {

// The maker's splash card, shown while the game starts.
class SplashView : public VezurIzavur {
 public:
  SplashView();
  void showIt() { showOnTop(); }
  void hideIt() { hideToBack(); }
};

}  // namespace vz
