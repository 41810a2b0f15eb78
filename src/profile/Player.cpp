#include "profile/Player.h"

#include "platform/system/Runtime.h"

namespace vz {

Player::Player() : SingleInstance<Player>("Player... use getInstance()") {
}

void Player::setInstances(Config* config, SoundControl* sound, GameView* gameView, SqlHelper* sqlHelper, NotificationView* notificationView) {
  config_ = config;
  sound_ = sound;
  gameView_ = gameView;
  sqlHelper_ = sqlHelper;
  notificationView_ = notificationView;
}


void Player::getPlayerData(std::function<void()> action) {
  callBack_ = std::move(action);
  // The profile store answers on a later turn of the loop.
  platform::Runtime::current().loop().post([this] {
    loaded_ = true;
    if (callBack_) {
      auto cb = std::move(callBack_);
      callBack_ = nullptr;
      cb();
    }
  });
}

}  // namespace vz
