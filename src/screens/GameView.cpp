#include "screens/GameView.h"

namespace vz {

GameView::GameView() {
  setVisible(false);
}

void GameView::setQuestion(const std::string& text) {
  questionText_ = text;
  correctSlot_ = 0;
}

void GameView::setAnswer(int slot, const std::string& text, bool correct) {
  if (slot < 1 || slot > 4) return;
  answers_[static_cast<std::size_t>(slot - 1)] = text;
  if (correct) correctSlot_ = slot;
}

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

}  // namespace vz
