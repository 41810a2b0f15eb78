#pragma once
#include <string>
#include <vector>

#include "app/VezurIzavur.h"
#include "app/SingleInstance.h"

namespace vz {

class Config;
class EndView;
class Game;
class GameTimer;
class GameView;
class HelpPanelView;
class InfoPanelView;
class LevelPanelView;
class LifeLines;
class MenuView;
class PanelBGView;
class PausePanelView;
class Player;
class Tracking;

class Panels : public VezurIzavur, public SingleInstance<Panels> {
 public:
  // Asked when the app is sent to the background or comes back during a game (the event that
  // asked, or none); opens the pause card only while a game is running.
  void showPausePanel(const std::string& event = "");
  int pauseRequests() const { return pauseRequests_; }
  Panels();
  void setInstances(Config* config, LifeLines* lifeLines, Tracking* tracking, GameTimer* timer, Game* game, GameView* gameView, HelpPanelView* helpPanel, PanelBGView* panelBG, PausePanelView* pausePanel, InfoPanelView* infoPanel, LevelPanelView* levelPanel, Player* player, EndView* endView, MenuView* menuView);

 private:
  int pauseRequests_ = 0;
  Config* config_ = nullptr;
  LifeLines* lifeLines_ = nullptr;
  Tracking* tracking_ = nullptr;
  GameTimer* timer_ = nullptr;
  Game* game_ = nullptr;
  GameView* gameView_ = nullptr;
  HelpPanelView* helpPanel_ = nullptr;
  PanelBGView* panelBG_ = nullptr;
  PausePanelView* pausePanel_ = nullptr;
  InfoPanelView* infoPanel_ = nullptr;
  LevelPanelView* levelPanel_ = nullptr;
  Player* player_ = nullptr;
  EndView* endView_ = nullptr;
  MenuView* menuView_ = nullptr;

 public:
  // Opens the end screen (the game flow asks for it 100 ms after game over).
  void showEndPanel();
  // Slides the named panels away: "help", "pause", "info", "level", "end", "gameOver", "shop".
  void closePanel(const std::string& name);
  int endPanelRequests() const { return endPanelRequests_; }
  // The help and information panels over the game (the context names who asked).
  void showHelpPanel(const std::string& context) { helpRequests_.push_back(context); }
  void showInfoPanel(const std::string& context) { infoRequests_.push_back(context); }
  const std::vector<std::string>& helpRequests() const { return helpRequests_; }
  const std::vector<std::string>& infoRequests() const { return infoRequests_; }
  const std::vector<std::string>& closedPanels() const { return closedPanels_; }

  // The level card, from Zibbo's take-off and from the menu's return after a game or the shop.
  void showLevelPanel();
  // What runs when a card has slid down: the level card starts the game; help, information and
  // pause bring the game back; the end screen leads to the menu ("Special": towards the shop).
  void levelPanelClosed();
  void helpPanelClosed();
  void infoPanelClosed();
  void pausePanelClosed();
  void endViewClosed();
  void endViewClosedSpecial();

 private:
  int endPanelRequests_ = 0;
  std::vector<std::string> closedPanels_;
  std::vector<std::string> helpRequests_, infoRequests_;
};

}  // namespace vz
