#include "play/Game.h"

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
  if (tracking_) tracking_->trackEvent("Game Play", "Game - Start", "Game - Start - " + level());
  if (question_) question_->setQuestionAndAnswer(pager);
  if (bg_) bg_->goToScene(2);
  if (gameView_) gameView_->init();
  if (tracking_) tracking_->changeScene("Game", true);
}

void Game::nextQuestion() {
  pagerDelay.cancel();
  pagerDelay = platform::Runtime::current().loop().delay(kPagerDelay, [this] { cycleQuestion(); });
}

bool Game::moreToPlay() const {
  const bool lastPosition = question_ && pager == question_->maxCount();
  const bool livesLeft = player_ && player_->getLives() != 0;
  return !lastPosition && livesLeft;
}

void Game::cycleQuestion() {
  pagerDelay.cancel();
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
    player_->check_LL_Unlock_Talley([this] { clearQuestion(); });
  } else {
    clearQuestion();
  }
}

void Game::clearQuestion() {
  pagerDelay.cancel();
  pagerDelay = platform::Runtime::current().loop().delay(kPagerDelay, [this] { gotoNextQuestion(); });
  ++pager;
  if (gameView_) gameView_->resetGame();
}

void Game::gotoNextQuestion() {
  pagerDelay.cancel();
  if (question_) question_->setQuestionAndAnswer(pager);
  if (gameView_) gameView_->playGame();
}

void Game::gameOver() {
  if (sound_) sound_->stopInGameSound();
  if (tracking_) tracking_->trackEvent("Game Play", "Game - End", "Game - End - " + level());
  endPanelDelay = platform::Runtime::current().loop().delay(kEndPanelDelay, [this] {
    if (panels_) panels_->showEndPanel();
  });
}

void Game::newGame() { gameOver(); }

void Game::showOnBoarding() {
  if (!player_ || player_->getOnBoardingValue() != 0) return;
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
