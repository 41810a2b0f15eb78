#include "screens/PanelBGView.h"

namespace vz {

PanelBGView::PanelBGView() {
  setVisible(false);
}

void PanelBGView::setInstances() {

}

void PanelBGView::level() {}

void PanelBGView::end() {}

void PanelBGView::info() {}

void PanelBGView::slideUp() {}

void PanelBGView::slideDown() {}

void PanelBGView::showAlert() {}

void PanelBGView::hideAlert() {}

void PanelBGView::goScene(const std::string& /*label*/) {}

}  // namespace vz
