#pragma once
#include <memory>
#include <string>

#include "app/SingleInstance.h"
#include "app/VezurIzavur.h"
#include "platform/display/Geometry.h"
#include "platform/loop/Loop.h"
#include "platform/tween/Tweens.h"

namespace vz {

class Config;
class Game;
class GameView;
class LifeLines;
class Player;
class SoundControl;
class Tracking;

// The question clock: counts the level's seconds down once a second, shrinks and tints the
// game screen's timer bar, starts the danger pulse in the last third, brings up the onboarding
// help for a first-time player and tells the game screen when the time is up.
class GameTimer : public VezurIzavur, public SingleInstance<GameTimer> {
 public:
  // Bar tints.
  static constexpr platform::Color kGreen = platform::Color::fromHex(0x81CF6B);
  static constexpr platform::Color kAmber = platform::Color::fromHex(0xFFCC32);
  static constexpr platform::Color kRed = platform::Color::fromHex(0xFF0000);
  static constexpr platform::Color kIce = platform::Color::fromHex(0x44C8FB);

  // Where the timer bar sits inside the game screen.
  static constexpr const char* kBarPath = "time_line/bar";

  GameTimer();
  void setInstances(SoundControl* sound, Player* player, LifeLines* lifeLines, Config* config, GameView* gameView, Game* game, Tracking* tracking);

  // The level's question, Bible-help and Bible-passage seconds, and the game screen's bar.
  void configTimer(const std::string& level);
  // Starts the countdown of one question.
  void startTimer();
  // Ends the danger pulse, then stops the clock.
  void pauseGame();
  void stopTimer();
  void resumeTimer();
  // The question was answered (or its answer revealed): it stays paused until the board is reset,
  // whatever panel opens and closes in the meantime.
  void questionAnswered() { answered_ = true; }
  // Leaves the timer idle for the next question.
  void resetTimer();
  // Stops the clock for the rest of the question.
  void freezeTime();

  bool isTimeFrozen() const { return timeIsFrozen_; }
  bool isTimeUp() const { return timeIsUp_; }
  int getbibleClockSetValue() const { return bibleClockSet_; }
  bool setLifeLineFlag(bool flag) { return lifeLineFlag_ = flag; }
  bool getLifeLineFlagStatus() const { return lifeLineFlag_; }

  int clockSet() const { return clockSet_; }
  int bibleHelpTimer() const { return bibleHelpTimer_; }
  int secondsLeft() const { return nCount_; }
  int stepsDone() const { return count_; }
  int warningAt() const { return warning_; }
  int dangerAt() const { return danger_; }
  // Ticks fired by the current question's clock so far.
  int ticksFired() const { return timer_ ? timer_->currentCount() : 0; }
  bool isRunning() const { return timer_ && timer_->running(); }
  platform::DisplayObject* timeBar() const { return timeBarObject_; }
  double totalWidth() const { return totalWidth_; }

 private:
  void timerHandler();
  void stepEnd();
  void timeEnded();
  void listen(bool on);
  void tintTo(platform::Color c, platform::Duration over);

  int clockSet_ = 0;
  int bibleHelpTimer_ = 0;
  int bibleClockSet_ = 0;
  platform::DisplayObject* timeBarObject_ = nullptr;
  std::unique_ptr<platform::RepeatingTimer> timer_;
  int nCount_ = 0;
  int count_ = 0;
  int warning_ = 0;
  int danger_ = 0;
  int helpBible_ = 0;
  double totalWidth_ = 0;
  bool haveTotalWidth_ = false;
  platform::Tween animation_;
  platform::Tween tint_;
  bool timeIsFrozen_ = false;
  bool timeIsUp_ = false;
  bool answered_ = false;
  bool lifeLineFlag_ = false;

  SoundControl* sound_ = nullptr;
  Player* player_ = nullptr;
  LifeLines* lifeLines_ = nullptr;
  Config* config_ = nullptr;
  GameView* gameView_ = nullptr;
  Game* game_ = nullptr;
  Tracking* tracking_ = nullptr;
};

}  // namespace vz
