#include "lifelines/ModalView.h"

namespace vz {

ModalView::ModalView() {
  setVisible(false);
}

void ModalView::setInstances(Tracking* tracking) {
  tracking_ = tracking;
}

}  // namespace vz
