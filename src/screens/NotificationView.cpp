#include "screens/NotificationView.h"

namespace vz {

NotificationView::NotificationView() {
  setVisible(false);
}

void NotificationView::setInstances(Tracking* tracking, SoundControl* sound, Game* game, Player* player, LifeLines* lifeLines, Utility* utility, PanelBGView* panelBG) {
  tracking_ = tracking;
  sound_ = sound;
  game_ = game;
  player_ = player;
  lifeLines_ = lifeLines;
  utility_ = utility;
  panelBG_ = panelBG;
}

void NotificationView::showEndNotification(const std::string& /*lifeline*/, std::function<void()> /*openShopCallBack*/) {}

void NotificationView::showConfirm(const std::string& /*lifeline*/, std::function<void()> /*closeCallBack*/,
                                   std::function<void(const std::string&)> /*downloadCallBack*/) {}

void NotificationView::showCart(std::function<void()> /*closeCallBack*/, std::function<void()> /*cartCallBack*/) {}

void NotificationView::manuallyClosePanel() {}

}  // namespace vz
