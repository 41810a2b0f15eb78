#pragma once
#include "app/VezurIzavur.h"
#include "app/SingleInstance.h"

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

class LifeLines : public VezurIzavur, public SingleInstance<LifeLines> {
 public:
  // Wires the four lifeline effect clips.
  void init();
  LifeLines();
  void setInstances(Config* config, Player* player, SoundControl* sound, Game* game, Question* question, Tracking* tracking, GameTimer* timer, GameView* gameView, BGView* bg, ModalView* modalView, OnBoardingView* onBoardingView);

 private:
  bool initialised_ = false;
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

 public:
  // True once shock, freeze and call are all unlocked.
  bool allUnlocked() const { return allUnlocked_; }
  // No lifeline can be started any more for this question; returns the new lock.
  bool lockDown() { return lockedDown_ = true; }
  bool isLockedDown() const { return lockedDown_; }

 private:
  bool allUnlocked_ = false;
  bool lockedDown_ = false;
};

}  // namespace vz
