#include "screens/InfoPanelView.h"

namespace vz {

InfoPanelView::InfoPanelView() {
  setVisible(false);
}

void InfoPanelView::setInstances(Tracking* tracking, SoundControl* sound, Panels* panels, ShopView* shopView) {
  tracking_ = tracking;
  sound_ = sound;
  panels_ = panels;
  shopView_ = shopView;
}

}  // namespace vz
