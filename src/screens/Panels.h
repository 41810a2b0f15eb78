#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "app/SingleInstance.h"
#include "app/VezurIzavur.h"
#include "platform/loop/Lifetime.h"
#include "platform/loop/Signal.h"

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

// The one place that opens and closes the cards that slide up over the backdrop: the level
// choice, help, information, pause and the end screen. It stops the question clock while an
// in-game card is up and lets it run on when the card has closed, reports the scenes, and runs
// what follows a card's closing.
class Panels : public VezurIzavur, public SingleInstance<Panels> {
 public:
  Panels();
  void setInstances(Config* config, LifeLines* lifeLines, Tracking* tracking, GameTimer* timer, Game* game, GameView* gameView, HelpPanelView* helpPanel, PanelBGView* panelBG, PausePanelView* pausePanel, InfoPanelView* infoPanel, LevelPanelView* levelPanel, Player* player, EndView* endView, MenuView* menuView);

  // The level card, from Zibbo's take-off and from the menu's return after a game or the shop.
  void showLevelPanel();
  // The help and information cards: "game" from the game screen, else the shop's context
  // ("title" or "end").
  void showHelpPanel(const std::string& context);
  void showInfoPanel(const std::string& context);
  // Asked when the app is sent to the background or comes back (the event that asked, or none):
  // opens the pause card while a game is on screen. During a lifeline's effect the card comes up
  // when the effect has ended.
  void showPausePanel(const std::string& event = "");
  // Opens the end screen (the game flow asks for it 100 ms after game over).
  void showEndPanel();
  // The game has ended: the end screen comes next.
  void prepareEndPanel();
  // Zibbo has taken off from the menu: the level card comes up when he has gone.
  void prepareLevelPanel();
  // The level card is up, waiting for a level: the board comes next.
  void levelPanelUp();
  // Slides the named panels away: "help", "pause", "info", "level", "end", "gameOver", "shop".
  void closePanel(const std::string& name);

  // What runs when a card has slid down: the level card starts the game; help, information and
  // pause bring the game back; the end screen leads to the menu ("Special": towards the shop).
  void levelPanelClosed();
  void helpPanelClosed();
  void infoPanelClosed();
  void pausePanelClosed();
  void endViewClosed();
  void endViewClosedSpecial();

  // The context the last help or information card was opened with ("" before the first).
  const std::string& panelContext() const { return SCENE; }
  // A pause was asked for during a lifeline's effect and waits for its end.
  bool isPausePending() const { return pausePending_; }
  // What was asked of the manager so far (tests).
  int pauseRequests() const { return pauseRequests_; }
  int endPanelRequests() const { return endPanelRequests_; }
  // The latest 5000 to 10000 closes, oldest first.
  const std::vector<std::string>& closedPanels() const { return closedPanels_; }
  static constexpr std::size_t kKeptCloses = 5000;

 private:
  // A help, information or pause card is up: one opened while the last one slid down.
  bool inGameCardUp() const;
  // Opens the pause card, or leaves it waiting for the effect on screen; false when no pause applies.
  bool openPause();
  void lifeLineUseEnded();
  void setInfoMenuState();
  // After help, information or pause opened from the game: the clock runs on where it stopped if
  // the question is still open and no effect is on the screen, and the game's next step goes on.
  void backToGame();
  // A closing action that runs only while the manager lives.
  std::function<void()> then(void (Panels::*step)());
  // The end screen's closing action: dropped when the end screen is asked to come up again.
  std::function<void()> afterEndScreen(void (Panels::*step)());
  std::string level() const;

  std::string SCENE;
  bool pausePending_ = false;
  platform::Lifetime endScreenLife_;
  platform::Signal<>::Subscription useEndedSub_;
  int pauseRequests_ = 0;
  int endPanelRequests_ = 0;
  std::vector<std::string> closedPanels_;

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
};

}  // namespace vz
