/*
 * Runs one lifeline use at a time, from the check that it may start to the signal that it has
 * ended. Uselifeline locks the game screen, records the name in active_ and starts the effect. A
 * clip's use ends in shockDestory, freezeDestory or callDestory, the Bible's in closeBible, and
 * these finish through useOver. active_ ties it together: while it is set no other use starts, and
 * an end that finds it empty does nothing. setInstances has to come before init, which copies the
 * pointers into the clips.
 */
#include "lifelines/LifeLines.h"

#include "content/Config.h"
#include "content/Question.h"
#include "lifelines/BibleLL.h"
#include "lifelines/CallZibboLL.h"
#include "lifelines/FreezeLL.h"
#include "lifelines/ModalView.h"
#include "lifelines/ShockLL.h"
#include "platform/system/DebugLog.h"
#include "platform/system/Runtime.h"
#include "play/GameTimer.h"
#include "profile/Player.h"
#include "screens/GameView.h"
#include "services/Tracking.h"
#include "sound/SoundControl.h"

namespace vz {
using namespace std::chrono_literals;

namespace {
constexpr auto kBibleFadeIn = 1000ms;

bool isClipLifeline(const std::string& name) { return name == "shock" || name == "freeze" || name == "call"; }
std::string orNull(const std::string& name) { return name.empty() ? std::string("null") : name; }
}  // namespace

LifeLines::LifeLines() : SingleInstance<LifeLines>("LifeLines... use getInstance()") {}

LifeLines::~LifeLines() {
  // The clips on the stage hold this manager; they go with it.
  for (auto& [clip, life] : clips_) {
    if (life.expired()) continue;
    // removeChild hands back the owning pointer; dropping it here destroys the clip together with
    // the signal handlers that point at this manager.
    if (auto* p = clip->parent()) p->removeChild(clip);
  }
}

void LifeLines::setInstances(Config* config, Player* player, SoundControl* sound, Game* game, Question* question,
                             Tracking* tracking, GameTimer* timer, GameView* gameView, BGView* bg,
                             ModalView* modalView, OnBoardingView* onBoardingView) {
  config_ = config;
  player_ = player;
  sound_ = sound;
  game_ = game;
  question_ = question;
  tracking_ = tracking;
  timer_ = timer;
  gameView_ = gameView;
  bg_ = bg;
  modalView_ = modalView;
  onBoardingView_ = onBoardingView;
}

template <typename T>
T* LifeLines::makeClip(const char* name) {
  auto clip = std::make_unique<T>();
  clip->setName(name);
  clip->setVisible(false);
  T* raw = clip.get();
  // The stage owns the clip and may go first, so the raw pointer is kept with a life token that
  // tells whether it can still be used.
  clips_.emplace_back(raw, raw->lifeToken());
  if (VezurIzavur::stage) {
    VezurIzavur::stage->addChildAt(std::move(clip), 0);
  } else {
    // A clip kept here has no parent, so EffectStage::attach turns it down and it stays off the
    // screen.
    unstaged_.push_back(std::move(clip));
  }
  return raw;
}

void LifeLines::init() {
  // A second run would add another four clips and leave the first four on the stage with nothing
  // pointing to them.
  if (initialised_) return;
  initialised_ = true;
  bibleLL_ = makeClip<BibleLL>("bibleLL");
  callZibboLL_ = makeClip<CallZibboLL>("callZibboLL");
  shockLL_ = makeClip<ShockLL>("shockLL");
  freezeLL_ = makeClip<FreezeLL>("freezeLL");

  // The clips' moments reach the manager only while it lives.
  auto life = lifeToken();
  bibleLL_->setInstances(sound_);
  callZibboLL_->setInstances(timer_, this, sound_, [this, life] {
    if (!life.expired()) showCorrectAnswer();
  });
  shockLL_->setInstances(this, sound_);
  freezeLL_->setInstances(this, sound_, [this, life] {
    if (!life.expired()) freezeEffect();
  });
}

VezurIzavur* LifeLines::clipOf(const std::string& lifeline) const {
  VezurIzavur* clip = nullptr;
  if (lifeline == "bible") clip = bibleLL_;
  if (lifeline == "shock") clip = shockLL_;
  if (lifeline == "freeze") clip = freezeLL_;
  if (lifeline == "call") clip = callZibboLL_;
  // The pointer is only compared until its token proves the clip alive. An unknown name, or a call
  // before init, leaves clip null, which matches no entry and gives nullptr.
  for (const auto& [c, life] : clips_)
    if (c == clip) return life.expired() ? nullptr : clip;
  return nullptr;
}

// --- state -------------------------------------------------------------------------------------

bool LifeLines::allUnlocked() const {
  if (!player_) return false;
  return player_->get_LL_UnLock_Status("shock") && player_->get_LL_UnLock_Status("freeze") &&
         player_->get_LL_UnLock_Status("call");
}

bool LifeLines::getlockedStatus(const std::string& lifeline) const {
  return player_ && player_->get_LL_UnLock_Status(lifeline);
}

UnlockTalley LifeLines::getUnlockTalley(const std::string& lifeline) const {
  UnlockTalley t;
  if (!player_) return t;
  const auto progress = player_->get_LL_Unlock_Talley(lifeline);
  // A missing or non-integer value keeps the default 0, since reading it as an int without this
  // check could throw.
  if (progress.contains("start") && progress["start"].is_number_integer()) t.start = progress["start"].get<int>();
  if (progress.contains("end") && progress["end"].is_number_integer()) t.end = progress["end"].get<int>();
  return t;
}

std::string LifeLines::getSize(const std::string& lifeline) const {
  if (lifeline == "shock") return "SHOCK";
  if (lifeline == "freeze") return "FREEZE";
  if (lifeline == "call") return "GUESS";
  return {};
}

bool LifeLines::getDownLoadedStatus(const std::string& lifeline) const {
  return player_ && player_->get_LL_DownLoad_Status(lifeline);
}

bool LifeLines::downloaded(const std::string& lifeline) const {
  return lifeline == "bible" || getDownLoadedStatus(lifeline);
}

bool LifeLines::isLLoaded(const std::string& lifeline) {
  // Asking the clip attaches it; a clip in use is left alone, since attaching it would start it
  // over hidden at the back. What the clip answers is the profile's flag, read here.
  if (lifeline != active_) {
    if (lifeline == "bible" && clipOf("bible")) bibleLL_->isDownloaded();
    if (lifeline == "shock" && clipOf("shock")) shockLL_->isDownloaded();
    if (lifeline == "freeze" && clipOf("freeze")) freezeLL_->isDownloaded();
    if (lifeline == "call" && clipOf("call")) callZibboLL_->isDownloaded();
  }
  return downloaded(lifeline);
}

int LifeLines::getCreditTalley(const std::string& lifeline) const {
  // A constant 1 lets the Bible pass the same credit test in canStart as the other lifelines, even
  // with no player set.
  if (lifeline == "bible") return 1;
  return player_ ? player_->getLLCredit(lifeline) : 0;
}

void LifeLines::addToStage(const std::string& lifeline) {
  if (!isClipLifeline(lifeline) || !clipOf(lifeline)) return;
  if (lifeline == "shock") shockLL_->setUpStage();
  if (lifeline == "freeze") freezeLL_->setUpStage();
  if (lifeline == "call") callZibboLL_->setUpStage();
}

bool LifeLines::canStart(const std::string& lifeline) const {
  // lockedDown_ is the screens' lock and active_ the manager's own: either one alone is enough to
  // refuse a start.
  if (lockedDown_ || !active_.empty()) return false;
  if (lifeline != "bible" && !isClipLifeline(lifeline)) return false;
  if (!downloaded(lifeline) || getCreditTalley(lifeline) <= 0) return false;
  if (lifeline == "shock") {
    const std::string type = question_ ? question_->getType() : std::string();
    if (type != "MC" && type != "TF") return false;  // nothing the shock could burn
  }
  return true;
}

// --- a use ---------------------------------------------------------------------------------------

void LifeLines::Uselifeline(const std::string& lifeline) {
  // Only a use that really starts locks the screen and costs a credit.
  if (!canStart(lifeline)) {
    platform::trace("Uselifeline: " + orNull(lifeline) + " cannot start now");
    return;
  }
  if (gameView_) gameView_->lockInterface(true);
  if (sound_) sound_->stopSound();
  if (timer_) timer_->setLifeLineFlag(true);
  // Set before the effect starts, because showBiblePassage and the end handlers do nothing while
  // active_ is empty.
  active_ = lifeline;
  if (gameView_) {
    gameView_->set_LL_BTN_Used(lifeline);
    // While the effect is on the screen, nothing under it takes a tap.
    gameView_->setEffectOnScreen(true);
  }
  if (lifeline == "shock") {
    if (shockLL_) shockLL_->shock();
  } else if (lifeline == "bible") {
    if (player_) player_->updateBoardingValue();
    if (bibleLL_) bibleLL_->openDevice();
    openBiblePopup();
    if (gameView_) gameView_->useBibleLifeLine();
  } else if (lifeline == "call") {
    if (callZibboLL_) callZibboLL_->callMe();
  } else if (lifeline == "freeze") {
    if (freezeLL_) freezeLL_->freeze();
  }
  // Spent only after the effect has started: callMe and freeze check the credit themselves. With
  // one credit left, spending first would show them 0, so no effect would run, no end would come
  // and active_ would stay set.
  if (player_) player_->useLLCredit(lifeline);
  if (gameView_) gameView_->refreshLLTally();
}

void LifeLines::useOver() {
  // Taps are allowed again before the signal goes out, so listeners find the game screen already
  // released.
  if (gameView_) gameView_->setEffectOnScreen(false);
  useEnded.emit();
}

// --- the Bible pop-up ----------------------------------------------------------------------------

void LifeLines::openBiblePopup() {
  if (!modalView_) return;
  if (auto* p = modalView_->parent()) p->bringToFront(modalView_);
  // Ends a fade left from an earlier opening, so that its completion cannot fill the pop-up a
  // second time.
  bibleFade_.kill();
  bibleFade_ = platform::Runtime::current().tweens().to(modalView_, kBibleFadeIn, {.alpha = 1});
  bibleFade_.ownedBy(*this).onComplete([this] { showBiblePassage(); });
}

void LifeLines::showBiblePassage() {
  // The passage comes a second after the tap, so the use is checked again before anything is
  // shown.
  if (active_ != "bible" || !modalView_) return;
  const std::string verse = question_ ? question_->getBibleVerse() : std::string();
  std::string passage;
  if (!verse.empty() && verse != " - ") {
    // A verse "Jesus wept." with the reference "John 11:35" becomes "Jesus wept. - John 11:35". A
    // verse that is empty or just " - " counts as missing and gets the configured error text
    // instead.
    passage = verse + " - " + (question_ ? question_->getBibleReference() : std::string());
  } else {
    passage = config_ ? config_->getBibleErrTxt() : std::string();
  }
  modalView_->fillBiblePassage(passage);
  // After a freeze the pop-up has no countdown: it waits for its close button.
  if (timer_ && !timer_->isTimeFrozen()) modalView_->startBibleTimer(timer_->getbibleClockSetValue());
  if (tracking_) tracking_->changeScene("Bible Popup", true);
  modalView_->openPanel();
  // The pop-up keeps this action and may outlive the manager, so the token is tested before the
  // manager is touched.
  auto life = lifeToken();
  modalView_->setCloseBtnLister([this, life] {
    if (!life.expired()) closeBible();
  });
}

void LifeLines::closeBible() {
  // Makes a repeated close harmless: the first one clears active_, so the clock is not resumed
  // twice and useEnded is raised once.
  if (active_ != "bible") return;
  // A fade still running would raise the alpha again after it is set to 0 below.
  bibleFade_.kill();
  if (modalView_) modalView_->setAlpha(0);
  if (bibleLL_ && clipOf("bible")) bibleLL_->closeDevice();
  if (modalView_)
    if (auto* p = modalView_->parent()) p->sendToBack(modalView_);
  if (gameView_)
    if (auto* p = gameView_->parent()) p->bringToFront(gameView_);
  if (modalView_) modalView_->hideIt();
  if (sound_) sound_->playInGameSoundClip();
  // Cleared before useOver, so that listeners of useEnded see isEffectRunning() false and another
  // lifeline may start.
  active_.clear();
  // Unlocked before the clock runs again: a resumed step that ends the time locks the
  // lifelines for good, and an unlock after it would undo that.
  if (gameView_) gameView_->lockInterface(false);
  if (timer_) timer_->resumeTimer();
  useOver();
}

// --- the clips' moments ----------------------------------------------------------------------------

void LifeLines::shockAnswer() {
  if (gameView_) gameView_->pickRandomAnswer(question_ ? question_->getType() : std::string());
}

void LifeLines::freezeEffect() {
  if (gameView_) gameView_->showIceEffect();
  if (timer_) timer_->freezeTime();
}

void LifeLines::showCorrectAnswer() {
  if (gameView_) gameView_->showAnswer();
}

void LifeLines::shockDestory() {
  platform::trace("shockDestory!!!! " + orNull(active_));
  // An end with no use under way must not unlock the screen or restart the clock.
  if (active_.empty()) return;
  platform::trace("shockDestory Called Again!!!! " + active_);
  active_.clear();
  // Unlock first, then resume, for the same reason as in closeBible: a resumed step may end the
  // time and lock the lifelines.
  if (gameView_) gameView_->lockInterface(false);
  if (timer_) timer_->resumeTimer();
  useOver();
}

void LifeLines::freezeDestory() {
  platform::trace("freezeDestory!! " + orNull(active_));
  if (active_.empty()) return;
  platform::trace("freezeDestory!! Called Again!!! " + active_);
  // Unlike shockDestory, this end does not resume the clock: freezeEffect has frozen it during the
  // clip, and it is meant to stay so.
  active_.clear();
  if (gameView_) gameView_->lockInterface(false);
  useOver();
}

void LifeLines::callDestory() {
  // The screen stays locked and the clock stopped: the question ends through the reveal.
  if (active_.empty()) return;
  // The reveal ran earlier, at the clip's "showAnswer" moment; what is left is to free active_ and
  // tell the listeners.
  active_.clear();
  useOver();
}

}  // namespace vz
