#pragma once
#include "app/VezurIzavur.h"
#include "app/SingleInstance.h"

namespace vz {

class Config;
class Game;
class GameView;
class LifeLines;
class Player;
class SoundControl;
class Tracking;

class GameTimer : public VezurIzavur, public SingleInstance<GameTimer> {
 public:
  GameTimer();
  void setInstances(SoundControl* sound, Player* player, LifeLines* lifeLines, Config* config, GameView* gameView, Game* game, Tracking* tracking);

 private:
  SoundControl* sound_ = nullptr;
  Player* player_ = nullptr;
  LifeLines* lifeLines_ = nullptr;
  Config* config_ = nullptr;
  GameView* gameView_ = nullptr;
  Game* game_ = nullptr;
  Tracking* tracking_ = nullptr;
};

}  // namespace vz
