#include "play/GameTimer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "content/Config.h"
#include "lifelines/LifeLines.h"
#include "platform/system/Runtime.h"
#include "play/Game.h"
#include "profile/Player.h"
#include "screens/GameView.h"
#include "services/Tracking.h"
#include "sound/SoundControl.h"

namespace vz {

namespace {
constexpr auto kTick = std::chrono::milliseconds(1000);
constexpr auto kStep = std::chrono::milliseconds(300);
constexpr auto kTintTime = std::chrono::milliseconds(1000);
}  // namespace

GameTimer::GameTimer() : SingleInstance<GameTimer>("GameTimer... use getInstance()") {
}

void GameTimer::setInstances(SoundControl* sound, Player* player, LifeLines* lifeLines, Config* config, GameView* gameView, Game* game, Tracking* tracking) {
  sound_ = sound;
  player_ = player;
  lifeLines_ = lifeLines;
  config_ = config;
  gameView_ = gameView;
  game_ = game;
  tracking_ = tracking;
}

void GameTimer::configTimer(const std::string& level) {
  if (config_) {
    clockSet_ = config_->getLevelTime(level);
    bibleHelpTimer_ = config_->getBibleHelpTime(level);
    bibleClockSet_ = config_->getBibleTime(level);
  }
  if (gameView_) {
    if (auto* bar = gameView_->find(kBarPath)) timeBarObject_ = bar;
  }
}

void GameTimer::startTimer() {
  answered_ = false;
  count_ = 0;
  // The settings are checked at load, but the sums are done wide all the same: no pair of
  // values may overflow them.
  auto narrow = [](long long v) {
    return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  };
  nCount_ = narrow(static_cast<long long>(clockSet_) - 1);
  warning_ = clockSet_ / 2;
  danger_ = clockSet_ / 3;
  helpBible_ = narrow(static_cast<long long>(clockSet_) - bibleHelpTimer_);

  // The previous question's clock is done with before this one is made.
  if (timer_) {
    timer_->stop();
    timer_->onTick = nullptr;
  }
  timer_ = std::make_unique<platform::RepeatingTimer>(platform::Runtime::current().loop(), kTick, clockSet_);
  timer_->start();
  listen(true);

  tint_.kill();
  animation_.kill();
  if (timeBarObject_) {
    animation_ = platform::Runtime::current().tweens().to(timeBarObject_, platform::Duration{0}, {.tint = kGreen});
    if (haveTotalWidth_) {
      timeBarObject_->setWidth(totalWidth_);
    } else {
      totalWidth_ = timeBarObject_->width();
      haveTotalWidth_ = true;
    }
  }
}

void GameTimer::listen(bool on) {
  if (!timer_) return;
  if (on) {
    timer_->onTick = [this] { timerHandler(); };
  } else {
    timer_->onTick = nullptr;
  }
}

void GameTimer::tintTo(platform::Color c, platform::Duration over) {
  if (!timeBarObject_) return;
  tint_.kill();
  tint_ = platform::Runtime::current().tweens().to(timeBarObject_, over, {.tint = c});
}

void GameTimer::timerHandler() {
  if (nCount_ < 0) return;
  if (timeBarObject_ && clockSet_ > 0) {
    const double target = std::floor(double(nCount_) / double(clockSet_) * totalWidth_);
    animation_ = platform::Runtime::current().tweens().to(timeBarObject_, kStep, {.width = target});
    animation_.ease(platform::Ease::SineOut).ownedBy(*this).onComplete([this] { stepEnd(); });
  } else {
    // No bar to shrink: the step still ends when the bar would have.
    animation_ = platform::Runtime::current().tweens().number(*this, 0, 1, kStep);
    animation_.onComplete([this] { stepEnd(); });
  }
  if (nCount_ > warning_) tintTo(kGreen, kTintTime);
  if (nCount_ == warning_) tintTo(kAmber, kTintTime);
  if (nCount_ <= danger_) {
    if (gameView_) gameView_->animateLifeLineButtons();
    tintTo(kRed, kTintTime);
  }
}

void GameTimer::stepEnd() {
  if (count_ != clockSet_) {
    ++count_;
    --nCount_;
  }
  if (count_ == clockSet_) {
    timeEnded();
    return;
  }
  if (nCount_ == helpBible_ && player_ && player_->getOnBoardingValue() == 0 && game_) game_->showOnBoarding();
}

void GameTimer::timeEnded() {
  timeIsUp_ = true;
  nCount_ = 0;
  if (sound_) sound_->stopDangerSound();
  animation_.kill();
  if (gameView_) gameView_->stopPulse();
  if (lifeLines_) lifeLines_->lockDown();
  if (timer_) timer_->stop();
  listen(false);
  if (gameView_) gameView_->timesUp();
}

void GameTimer::pauseGame() {
  if (gameView_) gameView_->stopPulse();
  stopTimer();
}

void GameTimer::stopTimer() {
  if (timer_) timer_->stop();
  // Held, not dropped: a step that the pause cut short is completed when the clock resumes.
  animation_.pause();
  if (gameView_) gameView_->stopPulse();
  if (sound_) sound_->stopDangerSound();
  listen(false);
}

void GameTimer::resumeTimer() {
  if (tracking_) tracking_->changeScene("Game", true);
  // Once the time is up the question has ended: a late resume (a panel opened and closed in
  // the pause before the next question) neither restarts the clock nor ends the question again.
  if (timeIsUp_) return;
  // Likewise an answered question: its clock would otherwise run out after the judgment and
  // cost a second life.
  if (answered_) return;
  if (timeIsFrozen_) return;
  if (!timer_) return;
  timer_->start();
  listen(true);
  if (animation_.paused()) animation_.finish();
}

void GameTimer::resetTimer() {
  if (sound_) sound_->stopDangerSound();
  animation_.kill();
  if (gameView_) gameView_->stopPulse();
  stopTimer();
  nCount_ = 0;
  count_ = 0;
  warning_ = 0;
  danger_ = 0;
  helpBible_ = 0;
  timeIsFrozen_ = false;
  timeIsUp_ = false;
  answered_ = false;
}

void GameTimer::freezeTime() {
  if (timer_) timer_->stop();
  timeIsFrozen_ = true;
  animation_.kill();
  if (gameView_) gameView_->stopPulse();
  listen(false);
  tintTo(kIce, kTintTime);
}

}  // namespace vz
