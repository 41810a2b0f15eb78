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

}  // namespace vz
