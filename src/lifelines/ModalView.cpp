#include "lifelines/ModalView.h"

namespace vz {

ModalView::ModalView() {
  setVisible(false);
}

void ModalView::setInstances(Tracking* tracking) {
  tracking_ = tracking;
}

void ModalView::fillBiblePassage(const std::string& /*passage*/) {}

void ModalView::startBibleTimer(int /*seconds*/) {}

void ModalView::openPanel() {}

void ModalView::setCloseBtnLister(std::function<void()> /*action*/) {}

void ModalView::hideIt() {}

}  // namespace vz
