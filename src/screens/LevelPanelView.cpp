/*
 * Lets the player pick a difficulty and passes it on to the rest of the game. One table of levels
 * drives the artwork, the texts, the taps and the tracking. Sliding up refreshes the texts and
 * wires the buttons on arrival; a tap then sets up the player, the timer and the game before the
 * card is asked to close. Collaborators come through setInstances, and any left null is skipped.
 */
#include "screens/LevelPanelView.h"

#include "content/Config.h"
#include "platform/display/TextField.h"
#include "play/Game.h"
#include "play/GameTimer.h"
#include "profile/Player.h"
#include "screens/Panels.h"
#include "services/Tracking.h"
#include "sound/SoundControl.h"
#include "screens/Press.h"

namespace vz {
namespace {

struct Choice {
  const char* level;
  const char* button;
  const char* event;
};
constexpr Choice kChoices[] = {
    {"easy", "easy_btn", "Easy Level Button"},
    {"med", "med_btn", "Medium Level Button"},
    {"hard", "hard_btn", "Hard Level Button"},
};

}  // namespace

LevelPanelView::LevelPanelView() {
  setVisible(false);
  if (!setArt("LevelPanelView")) return;
  for (const auto& c : kChoices)
    if (auto* b = dynamic_cast<platform::Clip*>(part(c.button))) b->gotoAndStop(c.level);
}

void LevelPanelView::setInstances(SoundControl* sound, Tracking* tracking, Player* player, Game* game, Panels* panels, GameTimer* timer, Config* config) {
  sound_ = sound;
  tracking_ = tracking;
  player_ = player;
  game_ = game;
  panels_ = panels;
  timer_ = timer;
  config_ = config;
}

// Read again on each slide up, so the card shows the settings as they stand then. For "easy" the
// paths are "easy_btn/points_txt" and "easy_btn/time_txt".
void LevelPanelView::fillChoices() {
  if (!config_) return;
  for (const auto& c : kChoices) {
    const std::string b = c.button;
    if (auto* t = dynamic_cast<platform::TextField*>(part(b + "/points_txt")))
      t->setText("+" + std::to_string(config_->getLevelPoint(c.level)) + " points");
    if (auto* t = dynamic_cast<platform::TextField*>(part(b + "/time_txt")))
      t->setText(std::to_string(config_->getLevelTime(c.level)) + " seconds");
  }
}

void LevelPanelView::slideUp() {
  fillChoices();
  if (sound_) {
    sound_->playMenuUpSound();
    sound_->playIntroSound();
    sound_->prepareInGameSound();
  }
  // Wiring waits for the arrival, so a tap during the slide can't choose a level.
  slide_.up(*this, [this] {
    wireButtons();
    if (panels_) panels_->levelPanelUp();
  });
}

void LevelPanelView::slideDown(std::function<void()> action) {
  if (sound_) sound_->playMenuDownSound();
  slide_.down(*this, std::move(action));
}

void LevelPanelView::wireButtons() {
  for (const auto& c : kChoices) {
    const std::string level = c.level;
    if (auto* b = part(c.button)) onPress(b, [this, level] { chooseLevel(level); });
  }
}

void LevelPanelView::unwireButtons() {
  for (const auto& c : kChoices)
    if (auto* b = part(c.button)) b->removeTapListener();
}

void LevelPanelView::chooseLevel(const std::string& level) {
  // Stays null for a level outside the table, and the tracking call below is then skipped.
  const char* event = nullptr;
  for (const auto& c : kChoices)
    if (level == c.level) event = c.event;
  // The level, its time and its points are set before closePanel, so whatever the closing starts
  // already finds them in place.
  if (player_) player_->updateLevelChoice(level);
  if (timer_) timer_->configTimer(level);
  if (game_ && config_) game_->setGamePoint(config_->getLevelPoint(level));
  if (panels_) panels_->closePanel("level");
  if (tracking_ && event) tracking_->trackEvent("Interface", event, "level");
  unwireButtons();
}

}  // namespace vz
