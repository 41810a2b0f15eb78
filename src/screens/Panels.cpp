#include "screens/Panels.h"

namespace vz {

Panels::Panels() : SingleInstance<Panels>("Panels... use getInstance()") {
}

void Panels::setInstances(Config* config, LifeLines* lifeLines, Tracking* tracking, GameTimer* timer, Game* game, GameView* gameView, HelpPanelView* helpPanel, PanelBGView* panelBG, PausePanelView* pausePanel, InfoPanelView* infoPanel, LevelPanelView* levelPanel, Player* player, EndView* endView, MenuView* menuView) {
  config_ = config;
  lifeLines_ = lifeLines;
  tracking_ = tracking;
  timer_ = timer;
  game_ = game;
  gameView_ = gameView;
  helpPanel_ = helpPanel;
  panelBG_ = panelBG;
  pausePanel_ = pausePanel;
  infoPanel_ = infoPanel;
  levelPanel_ = levelPanel;
  player_ = player;
  endView_ = endView;
  menuView_ = menuView;
}


void Panels::showPausePanel(const std::string& /*event*/) { ++pauseRequests_; }

void Panels::showEndPanel() { ++endPanelRequests_; }

void Panels::closePanel(const std::string& name) { closedPanels_.push_back(name); }

void Panels::showLevelPanel() {}

void Panels::levelPanelClosed() {}

void Panels::helpPanelClosed() {}

void Panels::infoPanelClosed() {}

void Panels::pausePanelClosed() {}

void Panels::endViewClosed() {}

void Panels::endViewClosedSpecial() {}

}  // namespace vz
