#include "screens/ZibboIntroView.h"

namespace vz {

ZibboIntroView::ZibboIntroView() {
  setVisible(false);
}

void ZibboIntroView::setInstances(SoundControl* sound, Panels* panels, MenuView* menuView) {
  sound_ = sound;
  panels_ = panels;
  menuView_ = menuView;
}

void ZibboIntroView::flyIn() {}

void ZibboIntroView::skipFlyIn() {}

void ZibboIntroView::shopRecover() {}

void ZibboIntroView::takeOff() {}

void ZibboIntroView::shopHide() {}

}  // namespace vz
