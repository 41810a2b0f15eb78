#pragma once
#include <array>
#include <string>

#include "app/VezurIzavur.h"

namespace vz {

class Game;
class GameTimer;
class LifeLines;
class Panels;
class Player;
class Question;
class SoundControl;
class Tracking;

class GameView : public VezurIzavur {
 public:
  GameView();
  // The question card and the four answer slots. A true `correct` flag marks the slot that
  // holds the correct answer (a later one replaces an earlier one).
  void setQuestion(const std::string& text);
  void setAnswer(int slot, const std::string& text, bool correct);
  const std::string& questionText() const { return questionText_; }
  const std::string& answerText(int slot) const { return answers_.at(static_cast<std::size_t>(slot - 1)); }
  // 0 when no slot holds the correct answer.
  int correctSlot() const { return correctSlot_; }

  void setInstances(Player* player, SoundControl* sound, Game* game, Question* question, Tracking* tracking, LifeLines* lifeLines, Panels* panels, GameTimer* timer);

 private:
  std::string questionText_;
  std::array<std::string, 4> answers_;
  int correctSlot_ = 0;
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
