#pragma once
#include <string>

#include "app/VezurIzavur.h"

namespace vz {

class BGView;
class LoadView;
class Panels;
class ShopView;
class SoundControl;
class Tracking;
class ZibboIntroView;

// The main menu: the title image with the Play and Shop buttons.
class MenuView : public VezurIzavur {
 public:
  MenuView();
  void setInstances(Tracking* tracking, ZibboIntroView* zibboIntro, BGView* bg, Panels* panels, LoadView* loader,
                    SoundControl* sound, ShopView* shopView);

  // Runs the title sequence: "intro" (first start), "skip", or "level" (back from a game).
  void init(const std::string& introType);
  // Fades the Play and Shop buttons in.
  void fadeInStartBTN();
  // A level has been chosen: fades the main menu out and hides it.
  void fadeOutTitle();
  const std::string& introType() const { return introType_; }

 private:
  void fadeInTitle();
  void readyState();
  void determinZibboAction();

  Tracking* tracking_ = nullptr;
  ZibboIntroView* zibboIntro_ = nullptr;
  BGView* bg_ = nullptr;
  Panels* panels_ = nullptr;
  LoadView* loader_ = nullptr;
  SoundControl* sound_ = nullptr;
  ShopView* shopView_ = nullptr;
  std::string introType_;

 public:
  // Back from a shop opened on the title: the menu returns and opens the level panel.
  void shopRecover() { ++shopRecovers_; }
  int shopRecovers() const { return shopRecovers_; }

 private:
  int shopRecovers_ = 0;
};

}  // namespace vz
