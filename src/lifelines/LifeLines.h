#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/SingleInstance.h"
#include "app/VezurIzavur.h"
#include "platform/loop/Signal.h"
#include "platform/tween/Tweens.h"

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

// The lifeline manager: the state of the four lifelines for the screens, the lock that keeps
// them from starting while a question is not open for play, and every use from the tap to its
// end (the effect clip's moments, the Bible pop-up, the clock paused and resumed).
class LifeLines : public VezurIzavur, public SingleInstance<LifeLines> {
 public:
  LifeLines();
  ~LifeLines() override;
  void setInstances(Config* config, Player* player, SoundControl* sound, Game* game, Question* question,
                    Tracking* tracking, GameTimer* timer, GameView* gameView, BGView* bg, ModalView* modalView,
                    OnBoardingView* onBoardingView);
  // Makes the four lifeline effect clips and hands each what it needs. The clips live on the
  // stage from here on (hidden, at the back until a use brings one to the front), so attaching
  // one later only sizes and stacks it.
  void init();

  // True once shock, freeze and call are all unlocked.
  bool allUnlocked() const;
  // Whether the lifeline can be used: always for the Bible, else once it has been downloaded.
  // Asks the lifeline's clip, which attaches itself to the stage (not while it is in use).
  bool isLLoaded(const std::string& lifeline);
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
  // Whether a use of the lifeline would really start now: the lock is off, no other use is
  // under way, it has been downloaded, it has a credit on this level, and a shock has a wrong
  // answer to burn (a multiple-choice or true-or-false question).
  bool canStart(const std::string& lifeline) const;
  // Starts the lifeline; the caller has already stopped the question clock. A use that cannot
  // start (see canStart) does nothing and spends nothing.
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
  // Closing the Bible: the action the pop-up runs once, when its close button is tapped or its
  // countdown runs out. Does nothing unless the Bible is in use.
  void closeBible();

  // The lifeline whose use is under way ("" when none).
  const std::string& activeLifeLine() const { return active_; }
  bool isEffectRunning() const { return !active_.empty(); }
  // Raised when a use has ended (its effect is off the screen); the panels wait for it before
  // they pause the game.
  platform::Signal<> useEnded;

  // The four effect clips, made together with the manager.
  BibleLL* bibleLL() const { return bibleLL_; }
  ShockLL* shockLL() const { return shockLL_; }
  FreezeLL* freezeLL() const { return freezeLL_; }
  CallZibboLL* callZibboLL() const { return callZibboLL_; }

 private:
  void openBiblePopup();
  void showBiblePassage();
  // What every end of a use shares: the game screen takes taps again and the panels hear of it.
  void useOver();
  bool downloaded(const std::string& lifeline) const;
  // The clip of a lifeline while it still exists (the stage may have gone first).
  VezurIzavur* clipOf(const std::string& lifeline) const;
  template <typename T>
  T* makeClip(const char* name);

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
  // The clips, while they exist; and the clips themselves when there was no stage to hold them.
  std::vector<std::pair<VezurIzavur*, platform::LifeToken>> clips_;
  std::vector<std::unique_ptr<VezurIzavur>> unstaged_;
  platform::Tween bibleFade_;
  std::string active_;
  bool initialised_ = false;
  bool lockedDown_ = false;
};

}  // namespace vz
