/*
 * Switches the backdrop between its frames and moves it in two ways: the card looks slide in and
 * out through slide_, while goScene and hideAlert jump straight to their end state. The jumps
 * cancel slide_ first, or a slide still running would go on moving the backdrop.
 */
#include "screens/PanelBGView.h"

namespace vz {

PanelBGView::PanelBGView() {
  setVisible(false);
  if (auto* clip = setArt("PanelBGView")) clip->gotoAndStop("menu");
}

void PanelBGView::setInstances() {}

void PanelBGView::showLook(const std::string& label) {
  if (auto* clip = art(); clip && clip->hasLabel(label)) clip->gotoAndStop(label);
}

std::string PanelBGView::look() const { return art() ? art()->currentLabel() : std::string(); }

void PanelBGView::level() {
  showLook("level");
  slideUp();
}

void PanelBGView::end() {
  showLook("end");
  slideUp();
}

void PanelBGView::info() {
  showLook("menu");
  slideUp();
}

void PanelBGView::slideUp() { slide_.up(*this); }

void PanelBGView::slideDown() { slide_.down(*this); }

void PanelBGView::placeUnderTheTopCard() {
  auto* p = parent();
  if (!p) return;
  p->bringToFront(this);
  // The top child has index numChildren - 1, so among 5 children this lands at 3, with the former
  // top card back at 4.
  p->setChildIndex(this, p->numChildren() - 2);
}

void PanelBGView::showAlert() { goScene("alert"); }

void PanelBGView::hideAlert() {
  slide_.cancel();
  hideToBack();
}

void PanelBGView::goScene(const std::string& label) {
  slide_.cancel();
  showLook(label);
  setY(0);
  setVisible(true);
  placeUnderTheTopCard();
}

}  // namespace vz
