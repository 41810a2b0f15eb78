#pragma once
#include <functional>
#include <string>

#include "app/VezurIzavur.h"

namespace vz {

class Game;
class LifeLines;
class PanelBGView;
class Player;
class SoundControl;
class Tracking;
class Utility;

// One full-frame clip over every screen that shows one small modal panel at a time: the award,
// the award reminder, the download confirmation and progress, and the cart confirmation. Each
// callback handed in is called at most once, then forgotten.
class NotificationView : public VezurIzavur {
 public:
  NotificationView();
  void setInstances(Tracking* tracking, SoundControl* sound, Game* game, Player* player, LifeLines* lifeLines, Utility* utility, PanelBGView* panelBG);

  // The view itself, so that the shop can bring it to the front.
  NotificationView* getClip() { return this; }
  // The award reminder after a game: Later closes it; Go to shop closes it and calls the shop
  // callback.
  void showEndNotification(const std::string& lifeline, std::function<void()> openShopCallBack);
  // The download confirmation. The close callback runs whenever the panel closes (Cancel, or a
  // finished download); the download callback then gets the lifeline's name.
  void showConfirm(const std::string& lifeline, std::function<void()> closeCallBack,
                   std::function<void(const std::string&)> downloadCallBack);
  // The cart confirmation. The close callback runs when it closes in any way but
  // manuallyClosePanel; the buy callback when the player confirms.
  void showCart(std::function<void()> closeCallBack, std::function<void()> cartCallBack);
  // Closes the panel on show without calling its close callback.
  void manuallyClosePanel();

 private:
  Tracking* tracking_ = nullptr;
  SoundControl* sound_ = nullptr;
  Game* game_ = nullptr;
  Player* player_ = nullptr;
  LifeLines* lifeLines_ = nullptr;
  Utility* utility_ = nullptr;
  PanelBGView* panelBG_ = nullptr;

 public:
  // The award panel: a lifeline has just unlocked. closeCallBack runs once when it closes.
  void showAward(const std::string& lifeline, std::function<void()> closeCallBack) {
    awardLifeline_ = lifeline;
    ++awardsShown_;
    awardCloseCallBack_ = std::move(closeCallBack);
  }
  const std::string& awardLifeline() const { return awardLifeline_; }
  int awardsShown() const { return awardsShown_; }
  bool awardOpen() const { return static_cast<bool>(awardCloseCallBack_); }
  // OK on the award panel: closes it and runs its close callback once.
  void closeAward() {
    auto cb = std::move(awardCloseCallBack_);
    awardCloseCallBack_ = nullptr;
    if (cb) cb();
  }

 private:
  std::string awardLifeline_;
  int awardsShown_ = 0;
  std::function<void()> awardCloseCallBack_;
};

}  // namespace vz
