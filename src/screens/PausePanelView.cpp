#include "screens/PausePanelView.h"

namespace vz {

PausePanelView::PausePanelView() {
  setVisible(false);
}

void PausePanelView::setInstances(Tracking* tracking, SoundControl* sound, Panels* panels) {
  tracking_ = tracking;
  sound_ = sound;
  panels_ = panels;
}

void PausePanelView::slideUp() {}

void PausePanelView::slideDown(std::function<void()> /*action*/) {}

void PausePanelView::slideDownQuit() {}

}  // namespace vz
