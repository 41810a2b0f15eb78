#include "screens/Panels.h"

#include "content/Config.h"
#include "lifelines/LifeLines.h"
#include "platform/system/Runtime.h"
#include "play/Game.h"
#include "play/GameTimer.h"
#include "profile/Player.h"
#include "screens/EndView.h"
#include "screens/GameView.h"
#include "screens/HelpPanelView.h"
#include "screens/InfoPanelView.h"
#include "screens/LevelPanelView.h"
#include "screens/MenuView.h"
#include "screens/PanelBGView.h"
#include "screens/PausePanelView.h"
#include "screens/ShopView.h"
#include "services/Tracking.h"

namespace vz {

namespace {
// The renderer, for a screen on the stage (null when it is not there).
platform::Renderer* rendererFor(const platform::DisplayObject* screen) {
  return screen && screen->parent() ? &platform::Runtime::current().renderer() : nullptr;
}
// A card that will show in a moment, on the stage: its art made ready again and kept.
void prepareSoon(platform::DisplayObject* card) {
  if (auto* r = rendererFor(card)) r->prepareSoon(*card);
}
}  // namespace

Panels::Panels() : SingleInstance<Panels>("Panels... use getInstance()") {}

void Panels::setInstances(Config* config, LifeLines* lifeLines, Tracking* tracking, GameTimer* timer, Game* game, GameView* gameView, HelpPanelView* helpPanel, PanelBGView* panelBG, PausePanelView* pausePanel, InfoPanelView* infoPanel, LevelPanelView* levelPanel, Player* player, EndView* endView, MenuView* menuView) {
  config_ = config;
  lifeLines_ = lifeLines;
  tracking_ = tracking;
  timer_ = timer;
  game_ = game;
  gameView_ = gameView;
  helpPanel_ = helpPanel;
  panelBG_ = panelBG;
  pausePanel_ = pausePanel;
  infoPanel_ = infoPanel;
  levelPanel_ = levelPanel;
  player_ = player;
  endView_ = endView;
  menuView_ = menuView;
  // This signal brings back a pause that openPause put off; without it the request would wait
  // until someone asked again.
  if (lifeLines_) useEndedSub_ = lifeLines_->useEnded.connect([this] { lifeLineUseEnded(); });
}

std::function<void()> Panels::then(void (Panels::*step)()) {
  // The card holds this function until its slide is over, so the token is checked before `this` is
  // touched.
  return [this, step, life = lifeToken()] {
    if (!life.expired()) (this->*step)();
  };
}

std::function<void()> Panels::afterEndScreen(void (Panels::*step)()) {
  // The second token is taken when the closing starts. If showEndPanel renews endScreenLife_
  // during the slide, the token has expired on arrival and the menu does not open over the new end
  // screen.
  return [this, step, life = lifeToken(), screen = endScreenLife_.token()] {
    if (!life.expired() && !screen.expired()) (this->*step)();
  };
}

std::string Panels::level() const { return player_ ? player_->getlevel() : std::string(); }

void Panels::backToGame() {
  // With a question open and no effect running, the clock resumes and no scene is reported from
  // here. Otherwise the clock is left alone and the scene goes back to "Game", which openPause
  // asks for before it opens. The steps are released either way, to match holdSteps.
  if (gameView_ && gameView_->isQuestionOpen() && !(lifeLines_ && lifeLines_->isEffectRunning())) {
    if (timer_) timer_->resumeTimer();
  } else if (tracking_) {
    tracking_->changeScene("Game", true);
  }
  if (game_) game_->releaseSteps();
}

// --- the level card ------------------------------------------------------------------------------

void Panels::showLevelPanel() {
  if (tracking_) tracking_->changeScene("Level", true);
  if (panelBG_) panelBG_->level();
  if (levelPanel_) levelPanel_->slideUp();
}

void Panels::levelPanelUp() {
  // The board comes next: the fonts of its question, answers and counts are made ready while the
  // player picks a level (the first words set in a font otherwise cost the first frame of the
  // game most of 10 ms).
  if (auto* r = rendererFor(gameView_)) r->prepareWords(*gameView_);
}

void Panels::prepareLevelPanel() {
  // Its art, which the menu's and Zibbo's may have pushed out of memory since the loader prepared
  // it, is rasterised again off the loop while he flies away (else its first frames stall on it).
  prepareSoon(levelPanel_);
}

void Panels::levelPanelClosed() {
  if (gameView_)
    if (auto* p = gameView_->parent()) p->bringToFront(gameView_);
  if (menuView_) menuView_->fadeOutTitle();
  if (game_) game_->startGame();
  // The pause card can come up at any moment of a game (a key, or the app sent away): its art,
  // which the menu's and the level card's may have pushed out of memory, is made ready again
  // behind the first question and kept.
  prepareSoon(pausePanel_);
}

// --- help and information ------------------------------------------------------------------------

void Panels::showHelpPanel(const std::string& context) {
  // Kept beyond this call: helpPanelClosed reads it after the slide down to decide whether there
  // is a game to go back to.
  SCENE = context;
  if (context == "game") {
    if (timer_) timer_->pauseGame();
    if (game_) game_->holdSteps();
  }
  if (tracking_) tracking_->changeScene("Help", true);
  if (panelBG_) panelBG_->info();
  if (helpPanel_) {
    // Filled at each opening, so the card shows the settings as they stand then.
    if (config_) helpPanel_->fillFromSettings(*config_);
    helpPanel_->slideUp(context);
  }
}

bool Panels::inGameCardUp() const {
  // A closing card must have hidden itself before its follow-up runs, as it would otherwise find
  // itself here and the game would stay stopped.
  for (const platform::DisplayObject* card : {static_cast<const platform::DisplayObject*>(helpPanel_),
                                              static_cast<const platform::DisplayObject*>(infoPanel_),
                                              static_cast<const platform::DisplayObject*>(pausePanel_)})
    if (card && card->visible()) return true;
  return false;
}

void Panels::helpPanelClosed() {
  // Another card came up while this one slid down: the game stays under it, and stopped.
  if (inGameCardUp()) return;
  if (gameView_)
    if (auto* p = gameView_->parent()) p->bringToFront(gameView_);
  if (SCENE == "game") backToGame();
}

void Panels::showInfoPanel(const std::string& context) {
  SCENE = context;
  if (context == "game") {
    if (timer_) timer_->pauseGame();
    if (game_) game_->holdSteps();
  }
  if (tracking_) tracking_->changeScene("Information", true);
  if (panelBG_) panelBG_->info();
  setInfoMenuState();
  if (infoPanel_) infoPanel_->slideUp(context);
}

void Panels::setInfoMenuState() {
  if (!infoPanel_ || !config_) return;
  // A key without an address gives an empty string, so the button still gets its title.
  auto link = [this](const char* key) { return config_->getDataURL(key).value_or(std::string()); };
  infoPanel_->changeGameVersionTxt(config_->getBuildNumber());
  // The information card keeps this action for a later tap, hence the same life check as in
  // then().
  infoPanel_->changeQuitBtnTxt(config_->getQuitBtnTxt(), [this, life = lifeToken()] {
    if (!life.expired() && game_) game_->restartGame();
  });
  infoPanel_->changeParentBtnTitle(config_->getParentsBtnTxt(), link("A"));
  infoPanel_->changeContactBtnTitle(config_->getContactBtnTxt(), link("B"));
  infoPanel_->changeTermsBtnTitle(config_->getTermsBtnTxt(), link("C"));
  infoPanel_->changePrivacyBtnTitle(config_->getPrivacyBtnTxt(), link("D"));
  infoPanel_->changeVMBibleAppTitle(config_->getBibleAppBtnTxt(), link("E"));
}

void Panels::infoPanelClosed() {
  if (inGameCardUp()) return;
  if (gameView_)
    if (auto* p = gameView_->parent()) p->bringToFront(gameView_);
  if (SCENE == "game") backToGame();
}

// --- pause ---------------------------------------------------------------------------------------

void Panels::showPausePanel(const std::string& /*event*/) {
  ++pauseRequests_;
  openPause();
}

bool Panels::openPause() {
  // Only while a game is on screen: not over a card, the Bible pop-up, or a game that is over.
  if (!tracking_ || tracking_->getCurrentScene() != "Game") return false;
  if (game_ && !game_->isPlaying()) return false;
  // An effect on the screen finishes first; the card comes up when it has ended. Meanwhile the
  // game does not move on: the call counts its answer while its clip still plays, and in a
  // window nobody sees the clip never ends, so the next question would open and run out behind it.
  if (lifeLines_ && lifeLines_->isEffectRunning()) {
    pausePending_ = true;
    if (game_) game_->holdSteps();
    return true;
  }
  pausePending_ = false;
  if (timer_) timer_->pauseGame();
  if (game_) game_->holdSteps();
  tracking_->trackEvent("Game Play", "Game - Paused", "Game - Paused - " + level());
  tracking_->changeScene("Panel", true);
  if (panelBG_) panelBG_->info();
  if (pausePanel_) pausePanel_->slideUp();
  return true;
}

void Panels::lifeLineUseEnded() {
  if (!pausePending_) return;
  pausePending_ = false;
  // No card after all: what waited for it goes on.
  if (!openPause() && game_) game_->releaseSteps();
}

void Panels::pausePanelClosed() {
  // SCENE is not asked here as it is for help and information: openPause opens the card from a
  // game and nowhere else.
  if (inGameCardUp()) return;
  if (gameView_)
    if (auto* p = gameView_->parent()) p->bringToFront(gameView_);
  if (tracking_) tracking_->trackEvent("Game Play", "Game - Resume", "Game - Resume - " + level());
  backToGame();
}

// --- the end screen ------------------------------------------------------------------------------

void Panels::prepareEndPanel() {
  // Shown in a moment: its art, which a whole game's may have pushed out of memory, is rasterised
  // again meanwhile, off the loop.
  prepareSoon(endView_);
}

void Panels::showEndPanel() {
  ++endPanelRequests_;
  if (timer_) timer_->stopTimer();
  if (gameView_) gameView_->lockInterface(true);
  if (tracking_) tracking_->changeScene("END GAME", true);
  // The end screen may still be sliding away ("RESTART GAME" closes it just before): that slide
  // and what it would run when it arrives are dropped, so the screen of this game stays up.
  endScreenLife_.renew();
  if (endView_) platform::Runtime::current().tweens().killTweensOf(endView_);
  if (panelBG_) panelBG_->end();
  if (endView_) endView_->slideUp();
  // The shop is a tap away from the end screen, and a whole game's art may have pushed its own
  // out of memory since the loader prepared it: it is rasterised again behind the count-ups.
  if (ShopView::hasInstance() && ShopView::getInstance().parent())
    platform::Runtime::current().renderer().prepareAhead(ShopView::getInstance());
}

void Panels::endViewClosed() {
  if (tracking_) tracking_->changeScene("Menu", true);
  if (gameView_) gameView_->resetGameBoard();
  if (menuView_) menuView_->init("level");
}

void Panels::endViewClosedSpecial() {
  // The same steps as endViewClosed, except that the menu is not started.
  if (tracking_) tracking_->changeScene("Menu", true);
  if (gameView_) gameView_->resetGameBoard();
}

// --- closing -------------------------------------------------------------------------------------

void Panels::closePanel(const std::string& name) {
  // The record keeps the latest closes only, so that a game left running for days does not grow.
  closedPanels_.push_back(name);
  if (closedPanels_.size() > 2 * kKeptCloses)
    closedPanels_.erase(closedPanels_.begin(), closedPanels_.begin() + static_cast<std::ptrdiff_t>(kKeptCloses));
  if (panelBG_) panelBG_->slideDown();
  if (name == "help") {
    if (helpPanel_) helpPanel_->slideDown(then(&Panels::helpPanelClosed));
  } else if (name == "pause") {
    if (pausePanel_) pausePanel_->slideDown(then(&Panels::pausePanelClosed));
  } else if (name == "info") {
    if (infoPanel_) infoPanel_->slideDown(then(&Panels::infoPanelClosed));
  } else if (name == "level") {
    if (levelPanel_) levelPanel_->slideDown(then(&Panels::levelPanelClosed));
  } else if (name == "end") {
    if (endView_) endView_->slideDown(afterEndScreen(&Panels::endViewClosed));
  } else if (name == "gameOver") {
    if (infoPanel_) infoPanel_->slideDownQuit();
    if (endView_) endView_->slideDown(afterEndScreen(&Panels::endViewClosed));
  } else if (name == "shop") {
    if (infoPanel_) infoPanel_->slideDownQuit();
    if (endView_) endView_->slideDown(afterEndScreen(&Panels::endViewClosedSpecial));
  }
}

}  // namespace vz
