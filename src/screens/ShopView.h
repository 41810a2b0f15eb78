#pragma once
#include "app/VezurIzavur.h"
#include "app/SingleInstance.h"

namespace vz {

class BGView;
class Config;
class Game;
class LifeLines;
class NotificationView;
class Panels;
class Player;
class SoundControl;
class Tracking;
class Utility;

// The shop: usage credits of shock, freeze and call per level bought with gems, the progress of
// the locked lifelines and the download of unlocked ones.
class ShopView : public VezurIzavur, public SingleInstance<ShopView> {
 public:
  ShopView();
  void setInstances(Config* config, LifeLines* lifeLines, Player* player, Panels* panels, SoundControl* sound, Tracking* tracking, BGView* bg, Game* game, Utility* utility, NotificationView* notificationView);

  // Opens the shop from the main menu's shop button (scene "title").
  void openShopOnTitleMenu();
  // The information card's restart, opened from the shop: leaves the shop as Play does, without
  // the press sound and the tracking event.
  void resetGame();

 private:
  Config* config_ = nullptr;
  LifeLines* lifeLines_ = nullptr;
  Player* player_ = nullptr;
  Panels* panels_ = nullptr;
  SoundControl* sound_ = nullptr;
  Tracking* tracking_ = nullptr;
  BGView* bg_ = nullptr;
  Game* game_ = nullptr;
  Utility* utility_ = nullptr;
  NotificationView* notificationView_ = nullptr;

 public:
  // Opens the shop as reached from the end screen (scene "end").
  void openShop() { ++openedFromEnd_; }
  int openedFromEnd() const { return openedFromEnd_; }

 private:
  int openedFromEnd_ = 0;
};

}  // namespace vz
