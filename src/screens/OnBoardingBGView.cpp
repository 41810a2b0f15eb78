#include "screens/OnBoardingBGView.h"

namespace vz {

OnBoardingBGView::OnBoardingBGView() {
  setVisible(false);
}

void OnBoardingBGView::setInstances() {

}

}  // namespace vz
