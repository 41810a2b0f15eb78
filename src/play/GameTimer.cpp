#include "play/GameTimer.h"

namespace vz {

GameTimer::GameTimer() : SingleInstance<GameTimer>("GameTimer... use getInstance()") {
}

void GameTimer::setInstances(SoundControl* sound, Player* player, LifeLines* lifeLines, Config* config, GameView* gameView, Game* game, Tracking* tracking) {
  sound_ = sound;
  player_ = player;
  lifeLines_ = lifeLines;
  config_ = config;
  gameView_ = gameView;
  game_ = game;
  tracking_ = tracking;
}

}  // namespace vz
