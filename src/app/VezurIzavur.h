#pragma once
#include <string>

#include "platform/display/Clip.h"
#include "platform/display/Container.h"
#include "platform/display/Stage.h"

namespace vz {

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

  // Every screen is drawn in the 640 x 1136 design frame; layout scales that frame.
  platform::Rect localBounds() const override { return {0, 0, 640, 1136}; }

 protected:
  // Puts the screen's artwork clip (assets/clips/<name>.json) inside it. Its named children
  // are reached through the screen ("menuView/play_btn"). A clip that cannot be loaded leaves
  // the screen empty and says so in the debug log.
  platform::Clip* setArt(const std::string& clipName);
  platform::Clip* art() const { return art_; }
  // A named child of the artwork, or nullptr.
  platform::DisplayObject* part(const std::string& path) const;

 private:
  platform::Clip* art_ = nullptr;
};

}  // namespace vz
