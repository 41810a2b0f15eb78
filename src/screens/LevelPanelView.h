#pragma once
#include "app/VezurIzavur.h"

namespace vz {

class Config;
class Game;
class GameTimer;
class Panels;
class Player;
class SoundControl;
class Tracking;

class LevelPanelView : public VezurIzavur {
 public:
  LevelPanelView();
  void setInstances(SoundControl* sound, Tracking* tracking, Player* player, Game* game, Panels* panels, GameTimer* timer, Config* config);

 private:
  SoundControl* sound_ = nullptr;
  Tracking* tracking_ = nullptr;
  Player* player_ = nullptr;
  Game* game_ = nullptr;
  Panels* panels_ = nullptr;
  GameTimer* timer_ = nullptr;
  Config* config_ = nullptr;
};

}  // namespace vz
