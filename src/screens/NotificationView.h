#pragma once
#include "app/VezurIzavur.h"

namespace vz {

class Game;
class LifeLines;
class PanelBGView;
class Player;
class SoundControl;
class Tracking;
class Utility;

class NotificationView : public VezurIzavur {
 public:
  NotificationView();
  void setInstances(Tracking* tracking, SoundControl* sound, Game* game, Player* player, LifeLines* lifeLines, Utility* utility, PanelBGView* panelBG);

 private:
  Tracking* tracking_ = nullptr;
  SoundControl* sound_ = nullptr;
  Game* game_ = nullptr;
  Player* player_ = nullptr;
  LifeLines* lifeLines_ = nullptr;
  Utility* utility_ = nullptr;
  PanelBGView* panelBG_ = nullptr;
};

}  // namespace vz
