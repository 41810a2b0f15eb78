#pragma once
#include <string>

#include "app/SingleInstance.h"
#include "app/VezurIzavur.h"

namespace vz {

class BGView;
class Config;
class Game;
class GameTimer;
class GameView;
class ModalView;
class OnBoardingView;
class Player;
class Question;
class SoundControl;
class Tracking;

// The lifeline manager: the state of the four lifelines for the screens, and the lock that
// keeps them from starting while a question is not open for play.
class LifeLines : public VezurIzavur, public SingleInstance<LifeLines> {
 public:
  LifeLines();
  void setInstances(Config* config, Player* player, SoundControl* sound, Game* game, Question* question,
                    Tracking* tracking, GameTimer* timer, GameView* gameView, BGView* bg, ModalView* modalView,
                    OnBoardingView* onBoardingView);
  // Wires the four lifeline effect clips.
  void init();

  // True once shock, freeze and call are all unlocked.
  bool allUnlocked() const;
  // Whether the lifeline can be used: always for the Bible, else once it has been downloaded.
  bool isLLoaded(const std::string& lifeline) const;
  // The lifeline's credits on the current level (the Bible never runs out: 1).
  int getCreditTalley(const std::string& lifeline) const;
  // Set or clear the lock; each returns the lock's new value.
  bool lockDown() { return lockedDown_ = true; }
  bool unlockDown() { return lockedDown_ = false; }
  bool isLockedDown() const { return lockedDown_; }

 private:
  Config* config_ = nullptr;
  Player* player_ = nullptr;
  SoundControl* sound_ = nullptr;
  Game* game_ = nullptr;
  Question* question_ = nullptr;
  Tracking* tracking_ = nullptr;
  GameTimer* timer_ = nullptr;
  GameView* gameView_ = nullptr;
  BGView* bg_ = nullptr;
  ModalView* modalView_ = nullptr;
  OnBoardingView* onBoardingView_ = nullptr;
  bool initialised_ = false;
  bool lockedDown_ = false;
};

}  // namespace vz
