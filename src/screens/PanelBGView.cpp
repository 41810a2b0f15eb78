#include "screens/PanelBGView.h"

namespace vz {

PanelBGView::PanelBGView() {
  setVisible(false);
}

void PanelBGView::setInstances() {

}

}  // namespace vz
