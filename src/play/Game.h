#pragma once
#include <string>

#include "app/SingleInstance.h"
#include "app/VezurIzavur.h"
#include "platform/loop/Loop.h"

namespace vz {

class BGView;
class Config;
class GameTimer;
class GameView;
class LifeLines;
class MenuView;
class OnBoardingView;
class Panels;
class Player;
class Question;
class ShopView;
class SoundControl;
class Tracking;

// Runs one game from its start to game over: sets up the question at each position of the
// shuffled bank, moves on after each answer with fixed pauses, lets the lifeline economy unlock
// between two questions, decides when the game is over and prepares the next one.
class Game : public VezurIzavur, public SingleInstance<Game> {
 public:
  // The judged answer stays up this long, and the empty board as long again.
  static constexpr auto kPagerDelay = std::chrono::milliseconds(1000);
  // From game over to the end screen.
  static constexpr auto kEndPanelDelay = std::chrono::milliseconds(100);

  Game();
  void setInstances(Config* config, LifeLines* lifeLines, Player* player, Panels* panels, Question* question, Tracking* tracking, GameTimer* timer, GameView* gameView, OnBoardingView* onBoardingView, BGView* bg, ShopView* shopView, MenuView* menuView, SoundControl* sound);

  int setGamePoint(int points) { return POINT = points; }
  int getPoints() const { return POINT; }
  void startGame();
  // An answer has been judged, or the time has run out.
  void nextQuestion();
  void showOnBoarding();
  // "end": play again (from the end screen or a shop opened from it); "title": back from a
  // shop opened on the title menu.
  void resetGame(const std::string& kind);
  // "RESTART GAME" of the information panel during a game.
  void restartGame();
  // The shop, reached from the end screen.
  void openShop();

  int getPager() const { return pager; }
  bool isPaging() const { return pagerDelay.pending(); }

 private:
  void cycleQuestion();
  void nextGame();
  void checkUnlockTally();
  void clearQuestion();
  void gotoNextQuestion();
  void gameOver();
  void newGame();
  bool moreToPlay() const;
  std::string level() const;

  int pager = 0;
  platform::Delay pagerDelay;
  platform::Delay endPanelDelay;
  int POINT = 0;

  Config* config_ = nullptr;
  LifeLines* lifeLines_ = nullptr;
  Player* player_ = nullptr;
  Panels* panels_ = nullptr;
  Question* question_ = nullptr;
  Tracking* tracking_ = nullptr;
  GameTimer* timer_ = nullptr;
  GameView* gameView_ = nullptr;
  OnBoardingView* onBoardingView_ = nullptr;
  BGView* bg_ = nullptr;
  ShopView* shopView_ = nullptr;
  MenuView* menuView_ = nullptr;
  SoundControl* sound_ = nullptr;
};

}  // namespace vz
