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
  static constexpr auto kFadeIn = std::chrono::milliseconds(1000);
  static constexpr auto kButtonFadeOut = std::chrono::milliseconds(500);
  static constexpr auto kFadeOut = std::chrono::milliseconds(400);

  MenuView();
  void setInstances(Tracking* tracking, ZibboIntroView* zibboIntro, BGView* bg, Panels* panels, LoadView* loader,
                    SoundControl* sound, ShopView* shopView);

  // Runs the title sequence: "intro" (first start), "skip", or "level" (back from a game).
  void init(const std::string& introType);
  // Fades the Play and Shop buttons in; each is armed when its own fade ends.
  void fadeInStartBTN();
  // A level has been chosen: fades the main menu out and hides it.
  void fadeOutTitle();
  // Back from a shop opened on the title: the menu returns and opens the level panel.
  void shopRecover();
  const std::string& introType() const { return introType_; }
  // How often the menu came back from a shop opened on the title.
  int shopRecovers() const { return shopRecovers_; }

 private:
  void fadeInTitle();
  void readyState();
  void determinZibboAction();
  void startBTNHandler();
  void fadeOutStartBTN();
  void shopOpen();
  void hideMenu();
  // The first press of either button disarms both.
  void disarmButtons();
  void setTitleTwinkling(bool on);

  Tracking* tracking_ = nullptr;
  ZibboIntroView* zibboIntro_ = nullptr;
  BGView* bg_ = nullptr;
  Panels* panels_ = nullptr;
  LoadView* loader_ = nullptr;
  SoundControl* sound_ = nullptr;
  ShopView* shopView_ = nullptr;
  std::string introType_;
  int shopRecovers_ = 0;
};

}  // namespace vz
