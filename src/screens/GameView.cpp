/*
 * Runs the game screen: it shows the question, takes the answer, judges it and keeps the lifeline
 * buttons, lives and score up to date. setQuestion() and setAnswer() fill the board, and
 * playGame() unlocks it, arms the buttons and starts the timer. A tap, a timeout or a revealed
 * answer closes the question and hands control to Game::nextQuestion(). The correct slot and its
 * clip are shared by the judging, the reveal and the burn, and are forgotten in destroy(). Points
 * take a detour: they fly to the score first and are added to Player when they land.
 */
#include "screens/GameView.h"

#include <cmath>
#include <utility>

#include "app/Random.h"
#include "app/Utility.h"
#include "content/Answer.h"
#include "content/Question.h"
#include "lifelines/LifeLines.h"
#include "platform/display/Clip.h"
#include "platform/display/TextField.h"
#include "platform/system/DebugLog.h"
#include "platform/system/Runtime.h"
#include "play/Game.h"
#include "play/GameTimer.h"
#include "profile/Player.h"
#include "screens/Panels.h"
#include "services/Tracking.h"
#include "sound/SoundControl.h"
#include "screens/Press.h"

namespace vz {
using namespace std::chrono_literals;

namespace {

platform::Tweens& tweens() { return platform::Runtime::current().tweens(); }
platform::Loop& loop() { return platform::Runtime::current().loop(); }

// In the order easy, med, hard; pointCountUp() picks from it by index.
const char* const kPointsClips[] = {"ten_points", "twenty_points", "thirty_points"};

// The lifeline buttons in the order the screen walks them: call, freeze, shock, Bible.
struct LifeLineButton {
  const char* lifeline;
  const char* clip;
};
constexpr LifeLineButton kLifeLineButtons[] = {
    {"call", "call_zibbo_btn_mov"},
    {"freeze", "freeze_btn_mov"},
    {"shock", "lighting_btn_mov"},
    {"bible", "bible_btn_mov"},
};

// The button clip of a lifeline, or "" for any other name.
std::string buttonOf(const std::string& lifeline) {
  // The lifeline names and the clip names differ (shock is lighting_btn_mov), so every path to a
  // lifeline button is built from this lookup.
  for (const auto& b : kLifeLineButtons)
    if (lifeline == b.lifeline) return b.clip;
  return {};
}

// A lifeline button's gauge fills up over a second at each set-up, and empties in half a
// second when the lifeline is used.
constexpr auto kGaugeSetUp = 1000ms;
constexpr auto kGaugeEmpties = 500ms;

std::string answerPath(int slot) { return "answer_" + std::to_string(slot) + "_mov"; }

}  // namespace

GameView::GameView() {
  setVisible(false);
  auto* clip = setArt("GameView");
  if (!clip) return;
  clip->gotoAndStop(1);
  // The scale as drawn, kept before any pulse changes it; pulsePoint() returns to this value.
  if (auto* score = part("score_mov")) scoreScale_ = score->scaleX();
  for (const char* hidden : {"ice", "lockdown", "ten_points", "twenty_points", "thirty_points"})
    if (auto* p = part(hidden)) p->setVisible(false);
  for (int slot = 1; slot <= 4; ++slot)
    if (auto* a = clipAt(answerPath(slot))) a->gotoAndStop("idle");
  if (auto* q = clipAt("question_holder")) q->gotoAndStop("idle");
  if (auto* l = clipAt("player_lives")) l->gotoAndStop(1);
  if (auto* m = clipAt("mute_btn")) m->gotoAndStop("off");

  // The lifeline row's resting look: each gauge shows its fill only through its window; the
  // Bible lifeline never runs out, the others wait for their unlock.
  for (const auto& b : kLifeLineButtons) {
    const std::string btn = b.clip;
    const bool bible = std::string(b.lifeline) == "bible";
    if (auto* bar = part(btn + "/graph/bar")) {
      bar->setMask(part(btn + "/graph/bar_mask"));
      // On a gauge -100 is full and 0 is empty; fillGauge() uses the same scale.
      bar->setY(bible ? -100 : 0);
    }
    if (auto* c = clipAt(btn)) c->gotoAndStop(bible ? "ready" : "idle");
    if (auto* lock = clipAt(btn + "/lock")) lock->gotoAndStop(bible ? "owned" : "locked");
    setTextAt(btn + "/qnty/qnty_txt", bible ? "1" : "0");
  }
}

// The pointers are only stored, not owned. The sound, lifelines and panels are used without a null
// check in several places, so they must be set before init(); the player, game, question, tracking
// and timer are checked where they are used.
void GameView::setInstances(Player* player, SoundControl* sound, Game* game, Question* question, Tracking* tracking, LifeLines* lifeLines, Panels* panels, GameTimer* timer) {
  player_ = player;
  sound_ = sound;
  game_ = game;
  question_ = question;
  tracking_ = tracking;
  lifeLines_ = lifeLines;
  panels_ = panels;
  timer_ = timer;
}

// --- parts ---------------------------------------------------------------------------------------

platform::Clip* GameView::clipAt(const std::string& path) const { return dynamic_cast<platform::Clip*>(part(path)); }

platform::TextField* GameView::textAt(const std::string& path) const {
  return dynamic_cast<platform::TextField*>(part(path));
}

void GameView::setTextAt(const std::string& path, const std::string& text) {
  if (auto* tf = textAt(path)) tf->setText(text);
}

platform::Clip* GameView::answerClip(int slot) const {
  // Answer slots count from 1 to 4, while answers_ is indexed from 0, hence the slot - 1
  // elsewhere.
  if (slot < 1 || slot > 4) return nullptr;
  return clipAt(answerPath(slot));
}

// --- starting a game and a question ------------------------------------------------------------

void GameView::init() {
  // Writes "0" into the high score first, which is what stays on screen when there is no player.
  resetScore();
  if (player_) {
    setHighScore(player_->getHighScore());
    setScore(player_->getScore());
    setLevelTxt(player_->getlevel());
  }
  showOnTop();
  setAlpha(0);
  tweens().to(this, 500ms, {.alpha = 1});
  // The question opens at once, so answers can be tapped and the clock runs while the screen is
  // still fading in.
  playGame();
  sound_->stopSound();
  sound_->playInGameSoundClip();
}

// Opens a question that setQuestion() and setAnswer() have already filled in. This re-arms the
// lifeline buttons too, each of which gives up its listener at the first tap.
void GameView::playGame() {
  lockInterface(false);
  wireMenuButtons();
  resetLifelineBTN();
  enableAnswers(question_ ? question_->getType() : std::string());
  questionOpen_ = true;
  if (timer_) timer_->startTimer();
}

// MC arms slots 1 to 4, TF slots 1 and 2. Any other type arms none, and the question can then end
// only by the clock or a lifeline.
void GameView::enableAnswers(const std::string& questionType) {
  int taking = 0;
  if (questionType == "MC") taking = 4;
  if (questionType == "TF") taking = 2;
  for (int slot = 1; slot <= taking; ++slot)
    if (auto* a = answerClip(slot)) onPress(a, [this, slot] { getChoiceValue(slot); });
}

void GameView::removeAnswerTaps() {
  for (int slot = 1; slot <= 4; ++slot)
    if (auto* a = answerClip(slot)) a->removeTapListener();
}

void GameView::wireMenuButtons() {
  helpBtnListner();
  infoBtnListner();
  setMuteBtnListner();
}

void GameView::helpBtnListner() {
  if (auto* help = part("help_btn")) onPress(help, [this] { panels_->showHelpPanel("game"); });
}

void GameView::infoBtnListner() {
  if (auto* info = part("info_btn")) onPress(info, [this] { panels_->showInfoPanel("game"); });
}

void GameView::setMuteBtnListner() {
  if (auto* mute = clipAt("mute_btn")) {
    // The "on" frame goes with a mute state other than 0.
    mute->gotoAndStop(player_ && player_->getMuteState() != 0 ? "on" : "off");
    onPress(mute, [this] {
      if (player_) player_->muteSound();
    });
  }
}

// --- filling the screen ------------------------------------------------------------------------

void GameView::setQuestion(const std::string& text) {
  // Forgets the previous correct slot, so this must come before the setAnswer() calls of the same
  // question; called after them, it would lose the right answer.
  questionText_ = text;
  correctSlot_ = 0;
  correctClip_ = nullptr;
  setTextAt("question_holder/question", text);
}

void GameView::setAnswer(int slot, const std::string& text, bool correct) {
  if (slot < 1 || slot > 4) return;
  answers_[static_cast<std::size_t>(slot - 1)] = text;
  auto* clip = answerClip(slot);
  // An empty text switches the slot to its "empty" frame and leaves the text field as it was.
  if (text.empty()) {
    if (clip) clip->gotoAndStop("empty");
  } else {
    setTextAt(answerPath(slot) + "/answer_txt", text);
  }
  // Remembered for the judging, the reveal and the burn. With several slots marked correct, the
  // last one set wins.
  if (correct) {
    correctSlot_ = slot;
    correctClip_ = clip;
  }
}

// --- judging -------------------------------------------------------------------------------------

void GameView::getChoiceValue(int slot) {
  auto* tapped = answerClip(slot);
  auto* field = textAt(answerPath(slot) + "/answer_txt");
  const std::string chosen = field ? field->text() : answers_[static_cast<std::size_t>(slot - 1)];

  questionOpen_ = false;
  sound_->stopDangerSound();
  sound_->playAnswerOverSound();
  // The clock is stopped before the judging, so the time cannot run out on an answered question.
  if (timer_) {
    timer_->pauseGame();
    timer_->questionAnswered();
  }

  const std::string correct = question_ ? question_->getAnswer() : std::string();
  const bool right = Answer::stripWhitespace(chosen) == Answer::stripWhitespace(correct);
  // The question's ID, a dash and its text: "12" and "Who?" give "12-Who?".
  const std::string label =
      (question_ ? question_->getQuestionID() : std::string()) + "-" + questionText_;
  if (!right) {
    if (tracking_) tracking_->trackEvent("Game Play", "Trivia Question - Wrong", label);
    if (tapped) tapped->gotoAndPlay("wrong");
    if (correctClip_) correctClip_->gotoAndPlay("correct");
    // Noted before choiceWrong(), which hands over to Game::nextQuestion(); by then the missed
    // question is already on the game's list.
    noteMissed(chosen, false);
    choiceWrong();
  } else {
    if (tracking_) tracking_->trackEvent("Game Play", "Trivia Question - Correct", label);
    choiceCorrect();
    if (tapped) tapped->gotoAndPlay("correct");
  }
  removeAnswerTaps();
  lockInterface(true);
}

// Shared by a right tap and the end of a reveal, so a revealed answer earns points and counts in
// the tally as well. The points are only set flying here; the score grows when they land.
void GameView::choiceCorrect() {
  showReference();
  sound_->randomSound("correct");
  pointCountUp();
  if (player_) player_->updateCorrectAnswerTally();
  if (game_) game_->nextQuestion();
}

void GameView::choiceWrong() {
  showReference();
  sound_->randomSound("error");
  if (player_) {
    // The life is taken first, so that lives() shows the count after the loss.
    player_->looseLife();
    lives(player_->getLives());
    player_->updateWrongAnswerTally();
  }
  if (game_) game_->nextQuestion();
}

// Ends a question nobody answered. The missed entry and the clip's animation come before
// destroy(), which forgets correctClip_.
void GameView::timesUp() {
  questionOpen_ = false;
  noteMissed("", true);
  showReference();
  if (correctClip_) correctClip_->gotoAndPlay("wrong");
  lockInterface(true);
  if (player_) lives(player_->looseLife());
  sound_->randomSound("error");
  destroy();
  if (game_) game_->nextQuestion();
}

void GameView::noteMissed(const std::string& chosen, bool timedOut) {
  if (!game_) return;
  Game::Missed missed;
  missed.question = questionText_;
  missed.chosen = chosen;
  missed.timedOut = timedOut;
  if (question_) {
    missed.right = question_->getAnswer();
    missed.reference = question_->getBibleReference();
    // A record without its verse has " - " where the verse would be.
    const std::string& verse = question_->getBibleVerse();
    // The verse is kept only if it holds something other than blanks and dashes; otherwise the
    // entry's verse stays empty.
    if (verse.find_first_not_of(" -") != std::string::npos) missed.verse = verse;
  }
  game_->addMissed(std::move(missed));
}

// Shows the right answer, waits kRevealDelay and then carries on in choiceCorrect().
void GameView::showAnswer() {
  questionOpen_ = false;
  if (timer_) timer_->questionAnswered();
  if (correctClip_) correctClip_->gotoAndPlay("correct");
  // Without this a tap during the delay would judge the same question a second time.
  removeAnswerTaps();
  // Not cancelled by a reset: the reveal always ends as a right answer.
  revealDelay_ = loop().delay(kRevealDelay, [this] { choiceCorrect(); });
}

// --- the burn ------------------------------------------------------------------------------------

int GameView::pickRandomNumber(int max, int min) {
  // Truncation makes max an upper bound that is hardly ever reached: for max 4 and min 1, a draw
  // of 0.5 gives 1 + 1.5 = 2.5, so 2, and 0.99 gives 3.97, so 3.
  return static_cast<int>(std::trunc(min + (max - min) * Random::uniform()));
}

// Burns one wrong answer. It needs correctSlot_, so it must run while the question is still set. A
// type other than MC or TF leaves the pick at 0, and no answer burns.
void GameView::pickRandomAnswer(const std::string& questionType) {
  int pick = 0;
  if (questionType == "MC") pick = pickRandomNumber(4, 1);
  if (questionType == "TF") pick = pickRandomNumber(2, 1);
  // A pick that hits the right answer moves to a neighbour: with slot 3 correct, 3 becomes 2; with
  // slot 1 correct, 1 becomes 2. The right answer is thus never burnt.
  if (pick != 0 && pick == correctSlot_) pick = correctSlot_ == 1 ? 2 : correctSlot_ - 1;
  pickWrongAnswer(pick);
  if (auto* q = clipAt("question_holder")) q->gotoAndStop("burn");
}

void GameView::pickWrongAnswer(int slot) {
  if (auto* a = answerClip(slot)) a->gotoAndStop("burn");
}

// --- flying points -------------------------------------------------------------------------------

void GameView::pointCountUp() {
  const std::string level = player_ ? player_->levelChoice() : std::string();
  const char* name = nullptr;
  if (level == "easy") name = kPointsClips[0];
  if (level == "med") name = kPointsClips[1];
  if (level == "hard") name = kPointsClips[2];
  if (!name) return;
  auto* points = part(name);
  // Art without the clip costs only the flight; the points are added at once.
  if (!points) {
    addPoint();
    return;
  }
  landPoints();  // a flight still under way lands before the next one starts
  // The position is read after landPoints() has put the clip back home. Read in mid-flight, it
  // would be stored as the new home, and the clip would drift from answer to answer.
  pointAnimation(points, points->y());
}

void GameView::pointAnimation(platform::DisplayObject* points, double homeY) {
  auto* score = part("score_mov");
  // Aims 10 below the score's own position: a score at y 40 gives a target of 50.
  const double targetY = (score ? score->y() : 0) + 10;
  // Recorded before the tweens start, so that landPoints() can finish the flight from any stage of
  // it.
  flyingPoints_ = points;
  flyingHomeY_ = homeY;
  points->setVisible(true);
  points->setScale(1.5);
  if (auto* clip = dynamic_cast<platform::Clip*>(points)) clip->gotoAndPlay(1);
  // First the clip settles from 1.5 to its normal size. The flight starts from the completion,
  // because both tweens set the scale and would disturb each other if run together.
  pointSwell_ = tweens().to(points, kPointSwell, {.scaleX = 1, .scaleY = 1});
  pointSwell_.ease(platform::Ease::QuadOut).onComplete([this, points, targetY] {
    pointFlight_ = tweens().to(points, kPointFlight, {.y = targetY, .scaleX = 0, .scaleY = 0, .alpha = 0.5});
    pointFlight_.ease(platform::Ease::SineOut).onComplete([this] { landPoints(); });
  });
}

void GameView::landPoints() {
  // Taking the pointer out first makes a second call do nothing, so a flight adds its points once,
  // whether it lands by itself, is cut short by the next one or is landed by endOfGame().
  auto* points = std::exchange(flyingPoints_, nullptr);
  if (!points) return;
  pointSwell_.kill();
  pointFlight_.kill();
  addPoint();
  resetPoint(points, flyingHomeY_);
}

void GameView::addPoint() {
  if (!player_ || !game_) return;
  // The worth of the answer is asked from Game at landing, not when the flight begins.
  player_->updateScore(game_->getPoints());
  setScore(player_->getScore());
  pulsePoint();
}

// Undoes what the flight leaves behind, scale 0 and alpha 0.5, so the clip is ready for its next
// use.
void GameView::resetPoint(platform::DisplayObject* points, double homeY) {
  points->setVisible(false);
  points->setAlpha(1);
  points->setScale(1);
  points->setY(homeY);
}

void GameView::pulsePoint() {
  auto* score = part("score_mov");
  // Based on the drawn size, not the present scale, so pulses that overlap do not add up: a score
  // drawn at 0.8 swells to 1.2 and returns to 0.8.
  if (!score) return;
  // Swells to half as big again as it is drawn, and back.
  const double size = scoreScale_;
  tweens().to(score, 500ms, {.scaleX = 1.5 * size, .scaleY = 1.5 * size}).onComplete([score, size] {
    tweens().to(score, 500ms, {.scaleX = size, .scaleY = size});
  });
}

// --- texts ---------------------------------------------------------------------------------------

void GameView::lives(int count) {
  static const char* const kLabels[] = {"zero", "one", "two", "three", "four"};
  // Also guards the index into kLabels; a count outside 0 to 4 leaves the old frame in place.
  if (count < 0 || count > 4) return;
  if (auto* l = clipAt("player_lives")) l->gotoAndStop(kLabels[count]);
}

// An unknown level leaves the text as it was.
void GameView::setLevelTxt(const std::string& level) {
  if (level == "easy") setTextAt("level", "EASY");
  if (level == "med") setTextAt("level", "MEDIUM");
  if (level == "hard") setTextAt("level", "HARD");
}

void GameView::setScore(int score) { setTextAt("score_mov/score", std::to_string(score)); }
void GameView::setHighScore(int score) { setTextAt("highscore", std::to_string(score)); }
void GameView::resetScore() { setTextAt("highscore", "0"); }

// --- locking, tear-down and resets ---------------------------------------------------------------

void GameView::lockInterface(bool locked) {
  locked_ = locked;
  if (locked) {
    lifeLines_->lockDown();
  } else {
    lifeLines_->unlockDown();
  }
  if (auto* veil = part("lockdown")) veil->setVisible(locked);
}

void GameView::destoryMenuBTN() {
  for (const char* name : {"help_btn", "info_btn", "mute_btn"})
    if (auto* b = part(name)) b->removeTapListener();
}

void GameView::destoryLifeLines() {
  for (const auto& b : kLifeLineButtons)
    if (auto* btn = part(b.clip)) btn->removeTapListener();
}

// Disarms the buttons and forgets the correct answer, but leaves the texts, the timer and any
// flying points alone. Calling it again is harmless. Code that still needs correctClip_ has to use
// it first.
void GameView::destroy() {
  destoryMenuBTN();
  removeAnswerTaps();
  destoryLifeLines();
  correctSlot_ = 0;
  correctClip_ = nullptr;
  questionOpen_ = false;
}

void GameView::showReference() {
  shownReference_ = question_ ? question_->getBibleReference() : std::string();
  setTextAt("question_holder/reference/reference_txt", shownReference_);
  // A question without a reference hides the whole line rather than showing an empty one.
  if (auto* line = part("question_holder/reference")) line->setVisible(!shownReference_.empty());
}

void GameView::hideReference() {
  shownReference_.clear();
  setTextAt("question_holder/reference/reference_txt", "");
  if (auto* line = part("question_holder/reference")) line->setVisible(false);
}

// Clears what the board shows, including the ice and burn looks, and the copies of the texts. The
// correct slot is not reset here; destroy() and setQuestion() do that.
void GameView::resetQNAText() {
  hideReference();
  questionText_.clear();
  setTextAt("question_holder/question", "");
  for (int slot = 1; slot <= 4; ++slot) {
    answers_[static_cast<std::size_t>(slot - 1)].clear();
    if (auto* a = answerClip(slot)) a->gotoAndStop("idle");
    setTextAt(answerPath(slot) + "/answer_txt", "");
  }
  if (auto* q = clipAt("question_holder")) q->gotoAndStop("idle");
  if (auto* ice = part("ice")) ice->setVisible(false);
}

void GameView::resetGame() {
  destroy();
  if (timer_) timer_->resetTimer();
  sound_->playLoadSound();
  resetQNAText();
}

// Goes further than resetGame(): the high score text returns to "0" and all four lives are shown
// again. It plays no load sound.
void GameView::resetGameBoard() {
  destroy();
  resetScore();
  if (timer_) timer_->resetTimer();
  lives(4);
  resetQNAText();
}

void GameView::endOfGame() {
  // A reveal still waiting would otherwise call choiceCorrect() after the game is over, and ask
  // for another question.
  revealDelay_.cancel();
  // Points earned by the last answer count in this game, not after its end screen has read them.
  landPoints();
  destroy();
}

void GameView::hideGameView() {
  destroy();
  hideToBack();
  tweens().to(this, 1000ms, {.alpha = 0});
}

// --- status bar ----------------------------------------------------------------------------------

void GameView::showIceEffect() {
  auto* ice = clipAt("ice");
  if (!ice) return;
  ice->setVisible(true);
  ice->gotoAndPlay(1);
}

void GameView::toggleMuteBtn(const std::string& label) {
  if (auto* m = clipAt("mute_btn")) m->gotoAndStop(label);
}

void GameView::set_LL_BTN_Used(const std::string& lifeline) {
  for (const auto& b : kLifeLineButtons)
    if (lifeline == b.lifeline)
      if (auto* c = clipAt(b.clip)) c->gotoAndStop("idle");
}

// Disarms the button as well as dimming it, so it stays out of use until setLLBTNState() arms it
// again.
void GameView::useBibleLifeLine() {
  if (auto* c = clipAt("bible_btn_mov")) {
    c->gotoAndStop("idle");
    c->removeTapListener();
  }
  fillGauge("bible", 0, kGaugeEmpties);
}

// While an effect is on screen the view's children take no presses.
void GameView::setEffectOnScreen(bool onScreen) { setMouseChildren(!onScreen); }

void GameView::refreshLLTally() {
  ++llTallyRefreshes_;
  if (!lifeLines_) return;
  // The Bible lifeline is left out; its figure is not a credit count that this refresh has to
  // follow.
  for (const char* lifeline : {"shock", "freeze", "call"})
    setTextAt(buttonOf(lifeline) + "/qnty/qnty_txt", std::to_string(lifeLines_->getCreditTalley(lifeline)));
}

// --- the lifeline buttons ------------------------------------------------------------------------

void GameView::fillGauge(const std::string& lifeline, double y, platform::Duration over) {
  auto* bar = part(buttonOf(lifeline) + "/graph/bar");
  if (!bar) return;
  // A set-up fill takes a second and may still be running when the lifeline is used; left alive,
  // it would pull the bar against the new tween.
  tweens().killTweensOf(bar);
  tweens().to(bar, over, {.y = y}).ease(platform::Ease::QuadOut);
}

void GameView::resetLifelineBTN() {
  for (const auto& b : kLifeLineButtons) setLLBTNState(b.lifeline);
}

// Puts a lifeline button into one of four looks: locked, unlocked but not loaded, owned without
// credits, or ready. Only the ready one gets a tap listener.
void GameView::setLLBTNState(const std::string& lifeline) {
  if (!lifeLines_) return;
  const std::string btn = buttonOf(lifeline);
  auto* button = clipAt(btn);
  auto* lock = clipAt(btn + "/lock");
  if (!button) return;
  auto show = [&](const char* look, const char* badge) {
    button->gotoAndStop(look);
    if (lock) lock->gotoAndStop(badge);
  };
  const std::string figure = btn + "/qnty/qnty_txt";

  // A false status means locked here.
  if (!lifeLines_->getlockedStatus(lifeline)) {
    // Locked: the gauge shows how far the unlock has come (only the next one has begun).
    const UnlockTalley t = lifeLines_->getUnlockTalley(lifeline);
    show("idle", "locked");
    // An end of 0 means there is no unlock count to show, so the gauge stays empty.
    fillGauge(lifeline, t.end > 0 ? Utility().convertTallyToYPos(t.start, t.end) : 0, kGaugeSetUp);
    return;
  }
  const int credits = lifeLines_->getCreditTalley(lifeline);
  // Unlocked but not loaded: the gauge is full and the credits are shown, yet the button takes no
  // tap.
  if (!lifeLines_->isLLoaded(lifeline)) {
    show("idle", "unlocked");
    setTextAt(figure, std::to_string(credits));
    fillGauge(lifeline, -100, kGaugeSetUp);
    return;
  }
  if (credits <= 0) {
    show("idle", "owned");
    setTextAt(figure, "0");
    fillGauge(lifeline, 0, kGaugeSetUp);
    return;
  }
  show("ready", "owned");
  setTextAt(figure, std::to_string(credits));
  fillGauge(lifeline, -100, kGaugeSetUp);
  setLifeLineBTNListener(lifeline);
}

void GameView::setLifeLineBTNListener(const std::string& lifeline) {
  auto* button = part(buttonOf(lifeline));
  if (!button) return;
  if (lifeline == "bible") onPress(button, [this] { bibleBTNHandler(); });
  if (lifeline == "shock") onPress(button, [this] { shockBTNHandler(); });
  if (lifeline == "freeze") onPress(button, [this] { freezeBTNHandler(); });
  if (lifeline == "call") onPress(button, [this] { callBTNHandler(); });
}

void GameView::bibleBTNHandler() { lifeLineTapped("bible", "Bible Lifeline Button Pressed", "lifeline"); }

void GameView::shockBTNHandler() { lifeLineTapped("shock", "Shock Zibbo Lifeline Button Pressed", "lifeline"); }

void GameView::freezeBTNHandler() { lifeLineTapped("freeze", "Freeze Zibbo Lifeline Button Pressed", "lifeline"); }

void GameView::callBTNHandler() { lifeLineTapped("call", "Call Zibbo Lifeline Button Pressed", "Lifeline"); }

// Common path of the four lifeline taps. The checks come before the clock is paused and the
// lifeline used, so a refused tap has no effect beyond the lost listener.
void GameView::lifeLineTapped(const std::string& lifeline, const char* action, const char* label) {
  // One tap per question, whatever follows.
  if (auto* button = part(buttonOf(lifeline))) button->removeTapListener();
  if (!lifeLines_->isLLoaded(lifeline) || lifeLines_->isLockedDown()) return;
  // A use that would not start (a shock with nothing to burn) leaves the clock running.
  if (!lifeLines_->canStart(lifeline)) return;
  if (timer_) timer_->pauseGame();
  sound_->playLifeLineOverSound();
  lifeLines_->Uselifeline(lifeline);
  if (lifeline == "bible")
    if (auto* c = clipAt("bible_btn_mov")) c->gotoAndStop("idle");
  // The gauge empties even when credits remain; the next playGame() fills it again through
  // setLLBTNState().
  fillGauge(lifeline, 0, kGaugeEmpties);
  if (lifeline == "freeze")
    if (auto* veil = part("lockdown")) veil->setVisible(false);
  if (tracking_) tracking_->trackEvent("Game Play", action, label);
}

void GameView::animateLifeLineButtons() {
  pulse();
  sound_->playDangerSound();
}

// Calls itself again every second until stopPulse(). A swell takes 500 ms up and 500 ms down, so
// one beat ends as the next begins.
void GameView::pulse() {
  // Drops a repeat already waiting; otherwise a second call would start a second chain of beats
  // beside the first.
  pulseRepeat_.cancel();
  auto swell = [](platform::DisplayObject* o, platform::TweenProps up, platform::TweenProps down) {
    tweens().to(o, 500ms, up).onComplete([o, down] { tweens().to(o, 500ms, down); });
  };
  for (const auto& b : kLifeLineButtons) {
    // Only lifelines the player could use now take part in the pulse.
    if (!lifeLines_->isLLoaded(b.lifeline) || lifeLines_->getCreditTalley(b.lifeline) <= 0) continue;
    if (auto* graph = part(std::string(b.clip) + "/graph"))
      swell(graph, {.scaleX = 1.05, .scaleY = 1.05}, {.scaleX = 1, .scaleY = 1});
  }
  if (auto* line = part("time_line")) swell(line, {.scaleY = 2}, {.scaleY = 1});
  pulseRepeat_ = loop().delay(1000ms, [this] { pulse(); });
}

// Stops further beats only; a swell already running plays out and brings its part back to normal
// size.
void GameView::stopPulse() {
  pulseRepeat_.cancel();
  sound_->stopDangerSound();
}

}  // namespace vz
