/*
 * Runs the end screen as a chain of steps, each started by the completion of the one before:
 * slideUp() brings the screen in, readyState() reads the results from Player and arms the buttons,
 * then the score, a new best and the gems count up, and showNotification() closes the chain. A
 * step with nothing to count passes straight on to the next. The running values live in score,
 * best and gem, which the tweens write on each update. The buttons may cut in at any point of the
 * chain, so the ways out to a new game or the shop go through destroy(), which stops the tweens
 * and disarms the buttons.
 */
#include "screens/EndView.h"

#include <cmath>
#include <memory>

#include "content/Config.h"
#include "platform/display/Clip.h"
#include "platform/display/TextField.h"
#include "platform/system/Runtime.h"
#include "platform/system/SystemBrowser.h"
#include "play/Game.h"
#include "profile/Player.h"
#include "screens/NotificationView.h"
#include "screens/ReviewPanelView.h"
#include "services/Rating.h"
#include "services/Tracking.h"
#include "sound/SoundControl.h"
#include "screens/Press.h"

namespace vz {
using namespace std::chrono_literals;

namespace {

platform::Tweens& tweens() { return platform::Runtime::current().tweens(); }

// A counter shows its value to the nearest whole number, halves up; not a number shows 0.
std::string counterText(double v) {
  // Checked first because converting a NaN to an integer is undefined in C++. Otherwise 2.4 gives
  // floor(2.9) = "2", and 2.5 gives floor(3.0) = "3".
  if (std::isnan(v)) return "0";
  return std::to_string(static_cast<long long>(std::floor(v + 0.5)));
}

// The buttons that destroy() disarms. One armed in armButtons() but left out here would still hold
// its listener after the screen is torn down.
constexpr const char* kButtons[] = {"playAgainBtn", "shopBtn", "gospelBtn", "review_btn"};

}  // namespace

// review_ is made before the early return because setInstances(), openReview() and destroy() use
// it without a null check.
EndView::EndView() {
  setVisible(false);
  auto* clip = setArt("EndView");
  // Over everything the end screen shows (made even when the art is missing, so that the screen
  // is never left without it).
  review_ = addChild(std::make_unique<ReviewPanelView>());
  if (!clip) return;
  clip->gotoAndStop(1);
  if (auto* record = part("record")) record->setVisible(false);
  for (const char* t : {"score_txt", "best_score_txt", "gem_txt"}) setTextAt(t, "0");
  if (auto* review = clipAt("review_btn")) review->gotoAndStop("off");
  bringToFront(review_);
}

void EndView::setInstances(SoundControl* sound, Tracking* tracking, void* unused, Config* config, Player* player,
                           Game* game, Rating* rating, NotificationView* notificationView) {
  sound_ = sound;
  tracking_ = tracking;
  unused_ = unused;
  config_ = config;
  player_ = player;
  game_ = game;
  rating_ = rating;
  notificationView_ = notificationView;
  review_->setSound(sound);
}

// --- parts ---------------------------------------------------------------------------------------

platform::Clip* EndView::clipAt(const std::string& path) const { return dynamic_cast<platform::Clip*>(part(path)); }

// The cast gives null both for a missing part and for a part of another kind, so callers check the
// result, and art that lacks a field merely shows no text there.
platform::TextField* EndView::textAt(const std::string& path) const {
  return dynamic_cast<platform::TextField*>(part(path));
}

void EndView::setTextAt(const std::string& path, const std::string& text) {
  if (auto* tf = textAt(path)) tf->setText(text);
}

void EndView::showCounter(const char* field, double value) { setTextAt(field, counterText(value)); }

// The token is tested before fn runs because fn usually captures this; without the test a panel
// that outlives the screen would call into a destroyed object.
std::function<void()> EndView::guarded(std::function<void()> fn) const {
  // Held by the notification panels: does nothing once the end screen is gone.
  return [life = lifeToken(), fn = std::move(fn)] {
    if (!life.expired()) fn();
  };
}

// --- sliding -------------------------------------------------------------------------------------

void EndView::slideUp() {
  showOnTop();
  // The review button already looks as it will work once the screen has arrived.
  if (auto* b = clipAt("review_btn")) b->gotoAndStop(game_ && !game_->missed().empty() ? "on" : "off");
  // A slide down that is still running would otherwise end in hide() and take the screen away
  // again.
  slideTween_.kill();
  setY(stage ? stage->stageHeight() : 1136.0);
  slideTween_ = tweens().to(this, kSlide, {.y = 0}).ease(platform::Ease::SineInOut).onComplete([this] { readyState(); });
}

void EndView::slideDown(std::function<void()> onClosed) {
  callBack = std::move(onClosed);
  slideTween_.kill();
  slideTween_ = tweens()
                    .to(this, kSlide, {.y = stage ? stage->stageHeight() : 1136.0})
                    .ease(platform::Ease::SineInOut)
                    .onComplete([this] { hide(); });
}

// Ends a slide down. The waiting callback runs before destroy(), so it still finds the counters as
// they stood.
void EndView::hide() {
  if (sound_) sound_->stopScoreUpSound();
  // Moved out and cleared before the call, so that it runs once and a callback set from inside it
  // is not wiped.
  auto closed = std::move(callBack);
  callBack = nullptr;
  if (closed) closed();
  destroy();
}

// --- the count-ups -------------------------------------------------------------------------------

void EndView::readyState() {
  if (sound_) sound_->stopSound();
  newRecord = player_ && player_->checkHighScore();
  targetScore = player_ ? player_->getScore() : 0;
  best = player_ ? player_->getHighScore() : 0;
  score = 0;
  best = 0;
  showCounter("score_txt", 0);
  showCounter("best_score_txt", 0);
  // The level name doubles as a frame label; a name the clip lacks leaves it on its present frame.
  if (auto* level = clipAt("level"); level && player_) {
    const std::string l = player_->getlevel();
    if (level->hasLabel(l)) level->gotoAndStop(l);
  }
  if (auto* record = part("record")) record->setVisible(false);
  armButtons();
  // With a new record the best starts at 0 and counts up to the score, after the score itself.
  // Otherwise the stored high score is shown at once. For a score of 150 over an old best of 100,
  // targetBest is 150; for a score of 80, best is simply 100.
  if (newRecord && targetScore > 0) {
    targetBest = targetScore;
  } else {
    best = player_ ? player_->getHighScore() : 0;
  }
  animateScore();
}

// Called from readyState(), so a press during the slide up does nothing.
void EndView::armButtons() {
  if (auto* b = part("playAgainBtn")) onPress(b, [this] { playAgainEvent(); });
  if (auto* b = part("gospelBtn")) onPress(b, [this] { goToGospelPres(); });
  if (auto* b = part("shopBtn")) onPress(b, [this] { openShop(); });
  // The review takes a press only when the game missed something to review.
  const bool missed = game_ && !game_->missed().empty();
  if (auto* b = clipAt("review_btn")) {
    b->gotoAndStop(missed ? "on" : "off");
    if (missed) onPress(b, [this] { openReview(); });
    else b->removeTapListener();
  }
}

void EndView::openReview() {
  if (game_) review_->open(game_->missed());
}

void EndView::animateScore() {
  showCounter("score_txt", 0);
  setTextAt("gem_txt", "0");
  showCounter("best_score_txt", best);
  // The sound starts with the count-up and is stopped by the step that follows. A score of 0 has
  // no count-up, so the chain goes straight to the gems, past the best score as well.
  if (targetScore > 0) {
    // Linear over two seconds: a target of 120 reads 60 after one second.
    scoreTween_ = tweens()
                      .number(*this, 0, targetScore, kCountUp)
                      .ease(platform::Ease::Linear)
                      .onUpdate([this](double v) {
                        score = v;
                        showCounter("score_txt", score);
                      })
                      .onComplete([this] {
                        if (newRecord) animateBestScore();
                        else showGemTally();
                      });
    if (sound_) sound_->playScoreUpSound();
  } else {
    showGemTally();
  }
}

// Reached only after a score count-up with newRecord set, in which case readyState() has filled
// targetBest.
void EndView::animateBestScore() {
  if (sound_) sound_->stopScoreUpSound();
  if (targetBest <= 0) {
    showGemTally();
    return;
  }
  // The ribbon pops in as the best starts to count.
  if (auto* record = part("record")) {
    record->setVisible(true);
    record->setScale(0.2);
    tweens().to(record, 400ms, {.scaleX = 1, .scaleY = 1}).ease(platform::Ease::BackOut);
  }
  bestTween_ = tweens()
                   .number(*this, 0, targetBest, kCountUp)
                   .ease(platform::Ease::Linear)
                   .onUpdate([this](double v) {
                     best = v;
                     showCounter("best_score_txt", best);
                   })
                   .onComplete([this] { showGemTally(); });
  if (sound_) sound_->playScoreUpSound();
}

// Gems count up only when an award is still unannounced and the credit has really grown; otherwise
// the present credit is written as it is. animateGemTally() relies on this test for a player that
// is not null.
void EndView::showGemTally() {
  if (sound_) sound_->stopScoreUpSound();
  if (player_ && player_->wasGemsAwarded() && player_->getCredit() > player_->getPreviousCredit()) {
    animateGemTally();
  } else {
    setTextAt("gem_txt", player_ ? player_->getCreditString() : std::string("0"));
    showNotification();
  }
}

void EndView::animateGemTally() {
  if (sound_) sound_->playScoreUpSound();
  // Clears the mark so that the same award is not counted up again on a later end screen.
  player_->resetGemsAwarded();
  setTextAt("gem_txt", "");
  targetGem = player_->getCredit();
  // From where the last gem count-up ended or was stopped (0 on the first end screen).
  gemTween_ = tweens()
                  .number(*this, gem, targetGem, kCountUp)
                  .ease(platform::Ease::Linear)
                  .onUpdate([this](double v) {
                    gem = v;
                    showCounter("gem_txt", gem);
                  })
                  .onComplete([this] { showNotification(); });
}

// Last step of the chain. A game that shows the award reminder does not count toward the rating
// prompt, so the player does not meet both at once.
void EndView::showNotification() {
  if (sound_) sound_->stopScoreUpSound();
  if (player_ && player_->getNotificationState() == 1 && notificationView_) {
    stopAnimations();
    // The callback may be called long after this step, hence guarded(). A missing lifeline name is
    // passed on as an empty string.
    notificationView_->showEndNotification(player_->getNewLLEarnedName().value_or(""), guarded([this] { openShop(); }));
    if (sound_) sound_->playEndSound();
  } else {
    if (sound_) sound_->playEndSound();
    if (rating_) rating_->incrementRate();
  }
}

// --- the buttons ---------------------------------------------------------------------------------

void EndView::playAgainEvent() {
  if (auto* b = part("playAgainBtn")) b->removeTapListener();
  destroy();
  // Comes after destroy(), so the old counters and listeners are gone before the game starts over.
  if (game_) game_->resetGame("end");
  if (tracking_) tracking_->trackEvent("Interface", "Play Again Button", "Game Over Menu");
}

void EndView::openShop() {
  // Drops the callback of a slide down still under way; its hide() then finds nothing to call, and
  // the shop is not followed by whatever was to come after the slide.
  callBack = nullptr;
  if (sound_) sound_->stopScoreUpSound();
  destroy();
  if (player_) player_->resetNotificationStatus();
  if (game_) game_->openShop();
  // The end music plays on in the shop.
  if (sound_) sound_->playEndSound();
}

std::string EndView::gospelAddress() const {
  // Trailing slashes go because kGospelPath brings its own. A host made of slashes alone ends up
  // empty and counts as not set.
  std::string host = config_ ? config_->getGospelHost() : std::string();
  while (!host.empty() && host.back() == '/') host.pop_back();
  if (host.empty()) return {};
  return host + kGospelPath + "?" + kGospelQuery;
}

void EndView::goToGospelPres() {
  if (sound_) sound_->stopScoreUpSound();
  const std::string address = gospelAddress();
  bool opened = false;
  // A web page only (the host is a setting): anything else is not handed to the system.
  if (platform::isOpenableUrl(address) && platform::Runtime::exists()) {
    try {
      opened = platform::Runtime::current().browser().open(address);
    } catch (...) {
      // No browser: the end screen stays, and nothing is reported.
    }
  }
  // Tracked only when the browser reported that it opened the page.
  if (opened && tracking_) tracking_->trackEvent("Interface", "WebView LINK: " + address, "Want to Know God End View");
}

// --- tearing down --------------------------------------------------------------------------------

void EndView::stopAnimations() {
  scoreTween_.kill();
  bestTween_.kill();
  gemTween_.kill();
}

// Can be called repeatedly, as hide() may follow a button's own call. The gem value is left alone
// on purpose of the next count-up, which starts from it.
void EndView::destroy() {
  stopAnimations();
  review_->closeNow();
  for (const char* b : kButtons)
    if (auto* o = part(b)) o->removeTapListener();
  score = 0;
  best = 0;
  showCounter("score_txt", 0);
  showCounter("best_score_txt", 0);
  if (auto* record = part("record")) record->setVisible(false);
  hideToBack();
}

}  // namespace vz
