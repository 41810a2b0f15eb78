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

void InfoPanelView::slideUp(const std::string& /*context*/) {}

void InfoPanelView::slideDown(std::function<void()> /*action*/) {}

void InfoPanelView::slideDownQuit() {}

void InfoPanelView::quickHide() {}

void InfoPanelView::changeGameVersionTxt(const std::string& /*version*/) {}

void InfoPanelView::changeQuitBtnTxt(const std::string& /*title*/, std::function<void()> /*quitAction*/) {}

void InfoPanelView::changeParentBtnTitle(const std::string& /*title*/, const std::string& /*link*/) {}

void InfoPanelView::changeContactBtnTitle(const std::string& /*title*/, const std::string& /*link*/) {}

void InfoPanelView::changeTermsBtnTitle(const std::string& /*title*/, const std::string& /*link*/) {}

void InfoPanelView::changePrivacyBtnTitle(const std::string& /*title*/, const std::string& /*link*/) {}

void InfoPanelView::changeVMBibleAppTitle(const std::string& /*title*/, const std::string& /*link*/) {}

}  // namespace vz
