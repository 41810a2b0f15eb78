#include "screens/EndView.h"

namespace vz {

EndView::EndView() {
  setVisible(false);
}

void EndView::setInstances(SoundControl* sound, Tracking* tracking, void* unused, Config* config, Player* player, Game* game, Rating* rating, NotificationView* notificationView) {
  sound_ = sound;
  tracking_ = tracking;
  unused_ = unused;
  config_ = config;
  player_ = player;
  game_ = game;
  rating_ = rating;
  notificationView_ = notificationView;
}

void EndView::slideUp() {}

void EndView::slideDown(std::function<void()> /*callBack*/) {}

}  // namespace vz
