/*
 * Keeps the background clip stopped on one frame chosen by the caller, starting hidden on frame 1,
 * and reports scene 1 without any art.
 */
#include "screens/BGView.h"

#include "platform/system/Runtime.h"

namespace vz {

BGView::BGView() {
  setVisible(false);
  if (auto* clip = setArt("BGView")) clip->gotoAndStop(1);
}

void BGView::showIt() {
  showOnTop();
  setAlpha(0);
  platform::Runtime::current().tweens().to(this, std::chrono::milliseconds(500), {.alpha = 1});
}

void BGView::goToScene(int frame) {
  if (auto* clip = art()) clip->gotoAndStop(frame);
}

int BGView::scene() const { return art() ? art()->currentFrame() : 1; }

}  // namespace vz
