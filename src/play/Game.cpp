/*
 * Drives a game as a chain of timed steps. nextQuestion() starts it: after kPagerDelay,
 * cycleQuestion() either ends the game or goes through the unlock check to clearQuestion(), which
 * resets the board, advances pager and schedules gotoNextQuestion(). These waits all go through
 * schedule(), so at most one step is pending, and holdSteps() and releaseSteps() can freeze it
 * with its remaining time. gameOver() cancels what is left of the chain and shows the end panel
 * shortly after. setInstances() comes first, because calls on collaborators that are still null
 * are skipped.
 */
#include "play/Game.h"

#include <algorithm>
#include <utility>

#include "content/Question.h"
#include "lifelines/LifeLines.h"
#include "platform/system/Runtime.h"
#include "profile/Player.h"
#include "screens/BGView.h"
#include "screens/GameView.h"
#include "screens/MenuView.h"
#include "screens/OnBoardingView.h"
#include "screens/Panels.h"
#include "screens/ShopView.h"
#include "services/Tracking.h"
#include "sound/SoundControl.h"

namespace vz {

Game::Game() : SingleInstance<Game>("Game... use getInstance()") {
}

void Game::setInstances(Config* config, LifeLines* lifeLines, Player* player, Panels* panels, Question* question, Tracking* tracking, GameTimer* timer, GameView* gameView, OnBoardingView* onBoardingView, BGView* bg, ShopView* shopView, MenuView* menuView, SoundControl* sound) {
  config_ = config;
  lifeLines_ = lifeLines;
  player_ = player;
  panels_ = panels;
  question_ = question;
  tracking_ = tracking;
  timer_ = timer;
  gameView_ = gameView;
  onBoardingView_ = onBoardingView;
  bg_ = bg;
  shopView_ = shopView;
  menuView_ = menuView;
  sound_ = sound;
}

std::string Game::level() const { return player_ ? player_->getlevel() : std::string(); }

void Game::startGame() {
  dropPendingSteps();
  held_ = false;
  playing_ = true;
  missed_.clear();
  if (tracking_) tracking_->trackEvent("Game Play", "Game - Start", "Game - Start - " + level());
  // pager is used as it stands: resetGame("end") is what puts it back to 0 and reshuffles, so a
  // replay needs that call before this one.
  if (question_) question_->setQuestionAndAnswer(pager);
  if (bg_) bg_->goToScene(2);
  if (gameView_) gameView_->init();
  if (tracking_) tracking_->changeScene("Game", true);
}

void Game::nextQuestion() { schedule(kPagerDelay, &Game::cycleQuestion); }

void Game::schedule(platform::Duration after, void (Game::*step)()) {
  pagerDelay.cancel();
  pendingStep_ = step;
  auto& loop = platform::Runtime::current().loop();
  // While held, only the step and its full delay are noted; releaseSteps() starts the wait.
  if (held_) {
    heldLeft_ = after;
    return;
  }
  pendingDue_ = loop.now() + after;
  pagerDelay = loop.delay(after, [this] { runPending(); });
}

void Game::runPending() {
  // Emptied before the call, because the step may schedule its successor, as cycleQuestion() does
  // by way of clearQuestion(); clearing it afterwards would wipe that one out.
  auto step = std::exchange(pendingStep_, nullptr);
  if (step) (this->*step)();
}

void Game::holdSteps() {
  if (held_) return;
  held_ = true;
  if (pagerDelay.pending()) {
    // A card opened 400 ms into a 1000 ms wait leaves 600 ms. The floor of zero covers a step
    // already due whose delay has not fired yet. pendingStep_ stays set, which tells
    // releaseSteps() that there is something to restart.
    const auto left = pendingDue_ - platform::Runtime::current().loop().now();
    heldLeft_ = std::max(platform::Duration{0}, std::chrono::duration_cast<platform::Duration>(left));
    pagerDelay.cancel();
  }
}

void Game::releaseSteps() {
  if (!held_) return;
  held_ = false;
  if (pendingStep_) {
    auto& loop = platform::Runtime::current().loop();
    pendingDue_ = loop.now() + heldLeft_;
    pagerDelay = loop.delay(heldLeft_, [this] { runPending(); });
  }
}

void Game::dropPendingSteps() {
  pagerDelay.cancel();
  pendingStep_ = nullptr;
  // Expires the tokens handed out so far, so an award callback from the old game does nothing when
  // it arrives.
  gameLife_.renew();
}

bool Game::moreToPlay() const {
  // pager still names the question just played: with maxCount() at 9, positions 0 to 9 are played
  // and the game ends after 9. Without a player no lives count as left, which ends it too.
  const bool lastPosition = question_ && pager == question_->maxCount();
  const bool livesLeft = player_ && player_->getLives() != 0;
  return !lastPosition && livesLeft;
}

void Game::cycleQuestion() {
  if (moreToPlay()) {
    nextGame();
  } else {
    gameOver();
  }
}

void Game::nextGame() {
  if (moreToPlay()) {
    checkUnlockTally();
  } else {
    gameOver();
  }
}

void Game::checkUnlockTally() {
  if (lifeLines_ && !lifeLines_->allUnlocked() && player_) {
    // The award panel may hold the game; its callback is dropped if the game ends meanwhile.
    player_->check_LL_Unlock_Talley([this, life = gameLife_.token()] {
      if (!life.expired()) clearQuestion();
    });
  } else {
    clearQuestion();
  }
}

void Game::clearQuestion() {
  schedule(kPagerDelay, &Game::gotoNextQuestion);
  ++pager;
  if (gameView_) gameView_->resetGame();
}

void Game::gotoNextQuestion() {
  if (question_) question_->setQuestionAndAnswer(pager);
  if (gameView_) gameView_->playGame();
}

void Game::gameOver() {
  // Nothing of this game runs after its end: no question delay, no reveal, no award callback.
  dropPendingSteps();
  // With the hold cleared here, a card that closes later finds nothing to release.
  held_ = false;
  playing_ = false;
  if (gameView_) gameView_->endOfGame();
  if (sound_) sound_->stopInGameSound();
  if (tracking_) tracking_->trackEvent("Game Play", "Game - End", "Game - End - " + level());
  if (panels_) panels_->prepareEndPanel();
  endPanelDelay = platform::Runtime::current().loop().delay(kEndPanelDelay, [this] {
    if (panels_) panels_->showEndPanel();
  });
}

void Game::newGame() { gameOver(); }

void Game::showOnBoarding() {
  if (!player_ || player_->getOnBoardingValue() != 0) return;
  // Marked before the help is shown, so a second call returns at the check above.
  player_->updateBoardingValue();
  if (onBoardingView_) onBoardingView_->showHelp();
}

void Game::resetGame(const std::string& kind) {
  if (kind == "end") {
    if (panels_) panels_->closePanel("end");
    if (player_) {
      player_->resetLives();
      player_->resetScore();
    }
    pager = 0;
    if (question_) question_->shuffle();
  } else if (kind == "title") {
    if (menuView_) menuView_->shopRecover();
  }
}

void Game::restartGame() {
  if (panels_) panels_->closePanel("gameOver");
  newGame();
}

void Game::openShop() {
  if (panels_) panels_->closePanel("shop");
  if (gameView_) gameView_->hideGameView();
  if (shopView_) shopView_->openShop();
}

}  // namespace vz
