#pragma once
#include <functional>
#include <string>

#include "app/VezurIzavur.h"
#include "screens/CardSlide.h"

namespace vz {

class Config;
class Game;
class GameTimer;
class Panels;
class Player;
class SoundControl;
class Tracking;

// The level card: easy, medium or hard, before each game. Each choice shows the points a right
// answer earns and the seconds a question gives, from the settings.
class LevelPanelView : public VezurIzavur {
 public:
  LevelPanelView();
  void setInstances(SoundControl* sound, Tracking* tracking, Player* player, Game* game, Panels* panels, GameTimer* timer, Config* config);

  // Slides up with the menu-up sound and the intro music; the level buttons are wired when it
  // arrives.
  void slideUp();
  // Slides down with the menu-down sound, then hides and runs the action.
  void slideDown(std::function<void()> action);

 private:
  void fillChoices();
  void wireButtons();
  void unwireButtons();
  // A tap on a level button: "easy", "med" or "hard".
  void chooseLevel(const std::string& level);

  CardSlide slide_;
  SoundControl* sound_ = nullptr;
  Tracking* tracking_ = nullptr;
  Player* player_ = nullptr;
  Game* game_ = nullptr;
  Panels* panels_ = nullptr;
  GameTimer* timer_ = nullptr;
  Config* config_ = nullptr;
};

}  // namespace vz
