/*
 * Holds a backdrop that starts hidden on frame "one" and appears on frame "two".
 */
#include "screens/OnBoardingBGView.h"

namespace vz {

OnBoardingBGView::OnBoardingBGView() {
  setVisible(false);
  if (auto* clip = setArt("OnBoardingBGView")) clip->gotoAndStop("one");
}

void OnBoardingBGView::setInstances() {}

void OnBoardingBGView::two() {
  if (auto* clip = art()) clip->gotoAndStop("two");
  setVisible(true);
  // Asks for the next-to-last place: index 3 of five children, and 0 for an only child.
  if (auto* p = parent()) p->setChildIndex(this, std::max(0, p->numChildren() - 2));
}

void OnBoardingBGView::hideIt() { hideToBack(); }

}  // namespace vz
