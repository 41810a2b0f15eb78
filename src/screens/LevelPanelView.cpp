#include "screens/LevelPanelView.h"

namespace vz {

LevelPanelView::LevelPanelView() {
  setVisible(false);
}

void LevelPanelView::setInstances(SoundControl* sound, Tracking* tracking, Player* player, Game* game, Panels* panels, GameTimer* timer, Config* config) {
  sound_ = sound;
  tracking_ = tracking;
  player_ = player;
  game_ = game;
  panels_ = panels;
  timer_ = timer;
  config_ = config;
}

void LevelPanelView::slideUp() {}

void LevelPanelView::slideDown(std::function<void()> /*action*/) {}

}  // namespace vz
