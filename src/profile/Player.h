#pragma once
#include <functional>

#include "app/VezurIzavur.h"
#include "app/SingleInstance.h"

namespace vz {

class Config;
class GameView;
class NotificationView;
class SoundControl;
class SqlHelper;

class Player : public VezurIzavur, public SingleInstance<Player> {
 public:
  // Loads (or on the first start creates) the profile; runs the action once it is in memory.
  void getPlayerData(std::function<void()> action);
  bool isLoaded() const { return loaded_; }
  // 1 when the player has muted the sound.
  int getMuteState() const { return muted_; }
  // 0 until the onboarding help has been shown once.
  int getOnBoardingValue() const { return onboarding_; }
  Player();
  void setInstances(Config* config, SoundControl* sound, GameView* gameView, SqlHelper* sqlHelper, NotificationView* notificationView);

 private:
  bool loaded_ = false;
  int muted_ = 0;
  int onboarding_ = 0;
  std::function<void()> callBack_;
  Config* config_ = nullptr;
  SoundControl* sound_ = nullptr;
  GameView* gameView_ = nullptr;
  SqlHelper* sqlHelper_ = nullptr;
  NotificationView* notificationView_ = nullptr;
};

}  // namespace vz
