#pragma once
#include <functional>

#include "app/VezurIzavur.h"

namespace vz {

class Config;
class Game;
class NotificationView;
class Player;
class Rating;
class SoundControl;
class Tracking;

// The end screen: counts the score, a new best and the gems up; offers play again, the shop and
// the gospel page.
class EndView : public VezurIzavur {
 public:
  EndView();
  void setInstances(SoundControl* sound, Tracking* tracking, void* unused, Config* config, Player* player, Game* game, Rating* rating, NotificationView* notificationView);

  // Shows the screen, slides it up and starts its count-ups.
  void slideUp();
  // Slides the screen away, then calls the callback once.
  void slideDown(std::function<void()> callBack);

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
