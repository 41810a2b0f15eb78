#include "screens/HelpPanelView.h"

namespace vz {

HelpPanelView::HelpPanelView() {
  setVisible(false);
}

void HelpPanelView::setInstances(Tracking* tracking, SoundControl* sound, Panels* panels) {
  tracking_ = tracking;
  sound_ = sound;
  panels_ = panels;
}

void HelpPanelView::slideUp(const std::string& /*context*/) {}

void HelpPanelView::slideDown(std::function<void()> /*action*/) {}

void HelpPanelView::slideDownQuit() {}

}  // namespace vz
