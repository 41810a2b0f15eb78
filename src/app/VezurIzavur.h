#pragma once
#include "platform/display/Container.h"
#include "platform/display/Stage.h"

namespace app {

// The common base of the app object, every screen and every service. It holds the one
// process-wide reference to the stage.
class VezurIzavur : public platform::Container {
 public:
  VezurIzavur();
  ~VezurIzavur() override = default;

  static platform::Stage* stage;

  // Screens: become visible and move to the top of the stacking order.
  void showOnTop();
  // Screens: become invisible and move to the bottom of the stacking order.
  void hideToBack();
};

}  // namespace app
