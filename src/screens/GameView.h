#pragma once
#include <array>
#include <string>

#include "app/VezurIzavur.h"
#include "platform/loop/Loop.h"
#include "platform/tween/Tweens.h"

namespace platform {
class Clip;
class TextField;
}  // namespace platform

namespace vz {

class Game;
class GameTimer;
class LifeLines;
class Panels;
class Player;
class Question;
class SoundControl;
class Tracking;

// The game screen: the question card, four answers, score, best score, lives and level, the
// lifeline row and the time line. It takes the player's choice, judges it, flies the points
// into the score and hands control back to the game flow.
class GameView : public VezurIzavur {
 public:
  // The judged look of a revealed answer stays this long before it counts as right.
  static constexpr auto kRevealDelay = std::chrono::milliseconds(2000);
  // Points: swell back from 1.5 to 1, then fly into the score.
  static constexpr auto kPointSwell = std::chrono::milliseconds(500);
  static constexpr auto kPointFlight = std::chrono::milliseconds(500);

  GameView();
  void setInstances(Player* player, SoundControl* sound, Game* game, Question* question, Tracking* tracking, LifeLines* lifeLines, Panels* panels, GameTimer* timer);

  // --- the question cycle -------------------------------------------------------------------
  // Shows the screen for a new game and opens its first question.
  void init();
  // Opens the question that was filled in last: unlocks, enables the answers, starts the clock.
  void playGame();
  // The question card and the four answer slots. A true `correct` flag marks the slot that
  // holds the correct answer (a later one replaces an earlier one).
  void setQuestion(const std::string& text);
  void setAnswer(int slot, const std::string& text, bool correct);
  // Between two questions: tear down, reset the clock, loading sound, clear the texts.
  void resetGame();
  // After a game: tear down, best score "0", clock reset, four lives, clear the texts.
  void resetGameBoard();
  void lockInterface(bool locked);
  // The question's time has run out.
  void timesUp();
  // The call lifeline: shows the correct answer; it counts as right 2 s later.
  void showAnswer();
  // The shock lifeline: burns one wrong answer ("MC" or "TF").
  void pickRandomAnswer(const std::string& questionType);
  void hideGameView();
  // The game is over (or restarted): the reveal still waiting is dropped and nothing on the
  // board takes a tap until the next game.
  void endOfGame();

  // --- the lifeline row and status bar --------------------------------------------------------
  void showIceEffect();
  // "off" (sound on) or "on" (muted).
  void toggleMuteBtn(const std::string& label);
  // One pulse step in the danger zone, and the danger sound.
  void animateLifeLineButtons();
  void stopPulse();
  void set_LL_BTN_Used(const std::string& lifeline);
  // The Bible has been used: its button shows "idle", its gauge empties and it takes no tap.
  void useBibleLifeLine();
  // A lifeline's effect is on the screen: nothing of the board under it takes a tap.
  void setEffectOnScreen(bool onScreen);
  // Redraws the credit counters of the shock, freeze and call buttons (the lifeline economy
  // calls it after a lifeline use and after an unlock).
  void refreshLLTally();

  // --- what the screen shows (tests and tools) ------------------------------------------------
  const std::string& questionText() const { return questionText_; }
  // The verse reference under the question while a judged answer is on the board ("" otherwise).
  const std::string& shownReference() const { return shownReference_; }
  const std::string& answerText(int slot) const { return answers_.at(static_cast<std::size_t>(slot - 1)); }
  // 0 when no slot holds the correct answer.
  int correctSlot() const { return correctSlot_; }
  // Answer clip of a slot 1..4, or nullptr.
  platform::Clip* answerClip(int slot) const;
  bool isLocked() const { return locked_; }
  // From the moment a question opens for play until it is judged, runs out or is revealed.
  bool isQuestionOpen() const { return questionOpen_; }
  int llTallyRefreshes() const { return llTallyRefreshes_; }

  // The burn pick: min + (max - min) * r, cut toward zero, r uniform in [0, 1).
  static int pickRandomNumber(int max, int min);

 private:
  void getChoiceValue(int slot);
  void choiceCorrect();
  void choiceWrong();
  // Keeps a missed question for the end screen's review.
  void noteMissed(const std::string& chosen, bool timedOut);
  void pickWrongAnswer(int slot);
  void pointCountUp();
  void pointAnimation(platform::DisplayObject* points, double homeY);
  // The points still on their way land now (the game is over before they arrive).
  void landPoints();
  void addPoint();
  void resetPoint(platform::DisplayObject* points, double homeY);
  void pulsePoint();
  void lives(int count);
  void setLevelTxt(const std::string& level);
  void setScore(int score);
  void setHighScore(int score);
  void resetScore();
  void enableAnswers(const std::string& questionType);
  void removeAnswerTaps();
  void wireMenuButtons();
  void helpBtnListner();
  void infoBtnListner();
  void setMuteBtnListner();
  void destoryMenuBTN();
  void destoryLifeLines();
  void destroy();
  void resetQNAText();
  // After a judgment the card names the verse behind the question, so the player knows where
  // to read; the board's clearing takes it away.
  void showReference();
  void hideReference();
  void pulse();
  // Sets the four lifeline buttons up from each lifeline's state (call, freeze, shock, Bible).
  void resetLifelineBTN();
  // One button: label, badge, credit figure, gauge and tap, by the lifeline's state.
  void setLLBTNState(const std::string& lifeline);
  void setLifeLineBTNListener(const std::string& lifeline);
  void bibleBTNHandler();
  void shockBTNHandler();
  void freezeBTNHandler();
  void callBTNHandler();
  // What the four handlers share: the tap on `lifeline`'s button, with its analytics event.
  void lifeLineTapped(const std::string& lifeline, const char* action, const char* label);
  // Tweens a lifeline button's gauge to `y` (0 empty, -100 full).
  void fillGauge(const std::string& lifeline, double y, platform::Duration over);

  platform::Clip* clipAt(const std::string& path) const;
  platform::TextField* textAt(const std::string& path) const;
  void setTextAt(const std::string& path, const std::string& text);

  std::string questionText_;
  std::string shownReference_;
  std::array<std::string, 4> answers_;
  int correctSlot_ = 0;
  platform::Clip* correctClip_ = nullptr;
  bool locked_ = false;
  bool questionOpen_ = false;
  int llTallyRefreshes_ = 0;
  platform::Delay pulseRepeat_;
  platform::Delay revealDelay_;
  // The flight of the points under way: its two tweens, the clip and where it goes back to.
  platform::Tween pointSwell_, pointFlight_;
  platform::DisplayObject* flyingPoints_ = nullptr;
  double flyingHomeY_ = 0;
  double scoreScale_ = 1;

  Player* player_ = nullptr;
  SoundControl* sound_ = nullptr;
  Game* game_ = nullptr;
  Question* question_ = nullptr;
  Tracking* tracking_ = nullptr;
  LifeLines* lifeLines_ = nullptr;
  Panels* panels_ = nullptr;
  GameTimer* timer_ = nullptr;
};

}  // namespace vz
