#pragma once
#include <string>
#include <utility>
#include <vector>

#include "app/SingleInstance.h"
#include "app/VezurIzavur.h"
#include "platform/loop/Lifetime.h"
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
  // A question of this game that the player missed, as the end screen's review shows it.
  struct Missed {
    std::string question;
    std::string chosen;  // the answer tapped (empty when the time ran out)
    std::string right;
    std::string reference;
    std::string verse;  // empty when the bank has none for it
    bool timedOut = false;
  };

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

  // A card is up over the game (help, information, pause): the step still pending waits,
  // with the time it had left, until the card has closed.
  void holdSteps();
  void releaseSteps();
  bool isHeld() const { return held_; }

  int getPager() const { return pager; }
  // A step between two questions is pending (waiting out its delay, or held by a card).
  bool isPaging() const { return pagerDelay.pending() || static_cast<bool>(pendingStep_); }
  // From the start of a game until its game over.
  bool isPlaying() const { return playing_; }

  // The questions missed in this game, in the order they were missed; a new game starts empty.
  void addMissed(Missed missed) { missed_.push_back(std::move(missed)); }
  const std::vector<Missed>& missed() const { return missed_; }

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
  // Runs `step` after `after`, as the one pending step of the game (it replaces any other).
  void schedule(platform::Duration after, void (Game::*step)());
  void runPending();
  // Drops every step still pending for the game that is ending.
  void dropPendingSteps();

  int pager = 0;
  platform::Delay pagerDelay;
  void (Game::*pendingStep_)() = nullptr;
  platform::TimePoint pendingDue_{};
  platform::Duration heldLeft_{0};
  bool held_ = false;
  bool playing_ = false;
  // Everything a game hands out to run later (the unlock check's callback) belongs to it.
  platform::Lifetime gameLife_;
  platform::Delay endPanelDelay;
  int POINT = 0;
  std::vector<Missed> missed_;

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
