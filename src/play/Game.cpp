#include "play/Game.h"

namespace vz {

Game::Game() : SingleInstance<Game>("Game... use getInstance()") {
}

void Game::setInstances(Config* config, LifeLines* lifeLines, Player* player, Panels* panels, Question* question, Tracking* tracking, GameTimer* timer, GameView* gameView, OnBoardingView* onBoardingView, BGView* bg, ShopView* shopView, MenuView* menuView, SoundControl* sound) {
  config_ = config;
  lifeLines_ = lifeLines;
  player_ = player;
  panels_ = panels;
  question_ = question;
  tracking_ = tracking;
  timer_ = timer;
  gameView_ = gameView;
  onBoardingView_ = onBoardingView;
  bg_ = bg;
  shopView_ = shopView;
  menuView_ = menuView;
  sound_ = sound;
}

}  // namespace vz
