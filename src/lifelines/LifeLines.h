#pragma once
#include <string>

#include "app/SingleInstance.h"
#include "app/VezurIzavur.h"

namespace vz {

class BGView;
class BibleLL;
class CallZibboLL;
class Config;
class FreezeLL;
class Game;
class GameTimer;
class GameView;
class ModalView;
class OnBoardingView;
class Player;
class Question;
class ShockLL;
class SoundControl;
class Tracking;

// The unlock progress of a locked lifeline: `start` correct answers of the `end` it needs
// (the start is 0 for a lifeline that is not next in the unlock order).
struct UnlockTalley {
  int start = 0;
  int end = 0;
};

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

  // True once the lifeline is unlocked, false while it is locked.
  bool getlockedStatus(const std::string& lifeline) const;
  UnlockTalley getUnlockTalley(const std::string& lifeline) const;
  // The display name: "SHOCK", "FREEZE", "GUESS" for the call; "" for any other name.
  std::string getSize(const std::string& lifeline) const;
  // The profile's downloaded flag of the lifeline.
  bool getDownLoadedStatus(const std::string& lifeline) const;
  // After a download: puts the lifeline's effect clip on the stage ("shock", "freeze", "call").
  void addToStage(const std::string& lifeline);
  // Starts the lifeline; the caller has already stopped the question clock.
  void Uselifeline(const std::string& lifeline);

  // The effect clips' moments: the shock burns a wrong answer, the freeze shows the frost and
  // freezes the clock, the call reveals the correct answer.
  void shockAnswer();
  void freezeEffect();
  void showCorrectAnswer();
  // The effect clips have ended.
  void shockDestory();
  void freezeDestory();
  void callDestory();

  // The four effect clips, made together with the manager.
  BibleLL* bibleLL() const { return bibleLL_; }
  ShockLL* shockLL() const { return shockLL_; }
  FreezeLL* freezeLL() const { return freezeLL_; }
  CallZibboLL* callZibboLL() const { return callZibboLL_; }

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
  BibleLL* bibleLL_ = nullptr;
  ShockLL* shockLL_ = nullptr;
  FreezeLL* freezeLL_ = nullptr;
  CallZibboLL* callZibboLL_ = nullptr;
  bool initialised_ = false;
  bool lockedDown_ = false;
};

}  // namespace vz
