#include "screens/OnBoardingBGView.h"

namespace vz {

OnBoardingBGView::OnBoardingBGView() {
  setVisible(false);
}

void OnBoardingBGView::setInstances() {

}

void OnBoardingBGView::two() {}

void OnBoardingBGView::hideIt() {}

}  // namespace vz
