#pragma once
#include "app/VezurIzavur.h"

namespace vz {

// The full-stage night-sky background: frame 1 the title look, 2 the game, 3 the shop.
class BGView : public VezurIzavur {
 public:
  BGView();
  // Shows it and fades it in from alpha 0 over 0.5 s.
  void showIt();
  void hideIt() { hideToBack(); }
  void goToScene(int frame);
  int scene() const;
};

}  // namespace vz
