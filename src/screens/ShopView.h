#pragma once
#include <functional>
#include <string>

#include "app/SingleInstance.h"
#include "app/VezurIzavur.h"

namespace platform {
class Clip;
class TextField;
}  // namespace platform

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
// the locked lifelines and the download of unlocked ones. The cart lives in the player record:
// each count is what the player will own once the cart is bought, and its total the gems left.
class ShopView : public VezurIzavur, public SingleInstance<ShopView> {
 public:
  ShopView();
  void setInstances(Config* config, LifeLines* lifeLines, Player* player, Panels* panels, SoundControl* sound,
                    Tracking* tracking, BGView* bg, Game* game, Utility* utility, NotificationView* notificationView);

  // Opens the shop from the main menu's shop button (scene "title").
  void openShopOnTitleMenu();
  // Opens the shop as reached from the end screen (scene "end").
  void openShop();
  // The information card's restart, opened from the shop: leaves the shop as Play does, without
  // the press sound and the tracking event.
  void resetGame();

  // --- what the shop shows (tests and tools) -------------------------------------------------
  // "title" or "end": where the shop was opened from.
  const std::string& scene() const { return Scene; }
  // The gems that will be left once the cart is bought.
  int credit() const { return CREDIT; }
  int openedFromEnd() const { return openedFromEnd_; }

 private:
  void setUpShop();
  void show(const std::string& scene);
  void hide();
  void resetItemTalleys();
  void hideAllItemSelectorBtns();
  void setNotificationState();
  void showItemSelectorBtns();
  void tallyListener(const std::string& selector);
  void showCartButtons();
  void showCartSummary();
  void hideCartButtons();
  void enablePlay();
  void disablePlay();
  void buyEvent();
  void purchaseItems();
  void purchaseComplete();
  void resetCart();
  void playAgainEvent();
  void dlEvent(const std::string& lifeline);
  void setUpShopItem(const std::string& lifeline);
  bool cartIsEmpty() const;
  std::function<void()> guarded(std::function<void()> fn) const;
  void moveBelowNotifications();

  platform::Clip* clipAt(const std::string& path) const;
  platform::TextField* textAt(const std::string& path) const;
  void setTextAt(const std::string& path, const std::string& text);
  void arm(const std::string& button, std::function<void()> fn);
  void disarm(const std::string& button);

  std::string Scene;
  int CREDIT = 0;
  int openedFromEnd_ = 0;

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
};

}  // namespace vz
