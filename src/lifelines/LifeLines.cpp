#include "lifelines/LifeLines.h"

namespace vz {

LifeLines::LifeLines() : SingleInstance<LifeLines>("LifeLines... use getInstance()") {
}

void LifeLines::setInstances(Config* config, Player* player, SoundControl* sound, Game* game, Question* question, Tracking* tracking, GameTimer* timer, GameView* gameView, BGView* bg, ModalView* modalView, OnBoardingView* onBoardingView) {
  config_ = config;
  player_ = player;
  sound_ = sound;
  game_ = game;
  question_ = question;
  tracking_ = tracking;
  timer_ = timer;
  gameView_ = gameView;
  bg_ = bg;
  modalView_ = modalView;
  onBoardingView_ = onBoardingView;
}


void LifeLines::init() { initialised_ = true; }

}  // namespace vz
