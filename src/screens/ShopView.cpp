#include "screens/ShopView.h"

namespace vz {

ShopView::ShopView() : SingleInstance<ShopView>("ShopView.. use getInstance()") {
  setVisible(false);
}

void ShopView::setInstances(Config* config, LifeLines* lifeLines, Player* player, Panels* panels, SoundControl* sound, Tracking* tracking, BGView* bg, Game* game, Utility* utility, NotificationView* notificationView) {
  config_ = config;
  lifeLines_ = lifeLines;
  player_ = player;
  panels_ = panels;
  sound_ = sound;
  tracking_ = tracking;
  bg_ = bg;
  game_ = game;
  utility_ = utility;
  notificationView_ = notificationView;
}

void ShopView::openShopOnTitleMenu() {}

void ShopView::resetGame() {}

}  // namespace vz
