#pragma once
#include "app/VezurIzavur.h"

namespace vz {

class Config;
class Game;
class NotificationView;
class Player;
class Rating;
class SoundControl;
class Tracking;

class EndView : public VezurIzavur {
 public:
  EndView();
  void setInstances(SoundControl* sound, Tracking* tracking, void* unused, Config* config, Player* player, Game* game, Rating* rating, NotificationView* notificationView);

 private:
  SoundControl* sound_ = nullptr;
  Tracking* tracking_ = nullptr;
  void* unused_ = nullptr;
  Config* config_ = nullptr;
  Player* player_ = nullptr;
  Game* game_ = nullptr;
  Rating* rating_ = nullptr;
  NotificationView* notificationView_ = nullptr;
};

}  // namespace vz
