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
