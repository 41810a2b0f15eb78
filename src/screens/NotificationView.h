#pragma once
#include <chrono>
#include <functional>
#include <string>

#include "app/VezurIzavur.h"
#include "platform/tween/Tweens.h"

namespace platform {
class Clip;
class TextField;
}  // namespace platform

namespace vz {

class Game;
class LifeLines;
class PanelBGView;
class Player;
class SoundControl;
class Tracking;
class Utility;

// One full-frame clip over every screen that shows one small modal panel at a time, each on a
// labelled frame of its own: the award ("award"), the award reminder ("shop"), the download
// confirmation ("confirm") and progress ("download"), and the cart confirmation ("cart"). Each
// callback handed in is called at most once, then forgotten.
class NotificationView : public VezurIzavur {
 public:
  static constexpr auto kSlide = std::chrono::milliseconds(400);
  static constexpr auto kDownload = std::chrono::milliseconds(1000);
  // Where the download indicator sits on the confirmation, and where it moves for the progress.
  static constexpr double kConfirmIndicatorY = 81.4;
  static constexpr double kDownloadIndicatorY = 274.95;

  NotificationView();
  void setInstances(Tracking* tracking, SoundControl* sound, Game* game, Player* player, LifeLines* lifeLines,
                    Utility* utility, PanelBGView* panelBG);

  // The view itself, so that the shop can bring it to the front.
  NotificationView* getClip() { return this; }

  // The award panel: a lifeline has just unlocked. Slides in; OK closes it and runs the close
  // callback once.
  void showAward(const std::string& lifeline, std::function<void()> closeCallBack);
  // The award reminder after a game: Later closes it; Go to shop closes it and calls the shop
  // callback. Both clear the player's reminder flag.
  void showEndNotification(const std::string& lifeline, std::function<void()> openShopCallBack);
  // The download confirmation. The close callback runs whenever the panel closes (Cancel, or a
  // finished download); after a finished download the download callback then gets the
  // lifeline's name.
  void showConfirm(const std::string& lifeline, std::function<void()> closeCallBack,
                   std::function<void(const std::string&)> downloadCallBack);
  // The cart confirmation. The close callback runs when it closes in any way but
  // manuallyClosePanel; the buy callback when the player confirms.
  void showCart(std::function<void()> closeCallBack, std::function<void()> cartCallBack);
  // Closes the panel on show without calling its close callback (and forgets that callback).
  void manuallyClosePanel();

  // OK on the award panel: closes it, which runs its close callback once.
  void closeAward();

  // --- what the view shows (tests and tools) ------------------------------------------------
  // The label of the panel on show, or of the last one shown.
  const std::string& scene() const { return Scene; }
  // The lifeline the panel is about.
  const std::string& power() const { return Power; }
  // The download's progress figure, 0 to 100.
  double downloadTotal() const { return total; }
  bool isOpen() const { return visible(); }
  // The lifeline of the award panel shown last, how many have been shown, and whether one is up.
  const std::string& awardLifeline() const { return awardLifeline_; }
  int awardsShown() const { return awardsShown_; }
  bool awardOpen() const { return visible() && Scene == "award"; }

 private:
  void show();
  void hide();
  void slideIn(std::function<void()> arrived);
  void detachButtons();
  void arm(const char* button, std::function<void()> fn);
  void disarm(const char* button);
  void setFill(const std::string& iconPath, double yPos);

  void laterEvent();
  void goToShopEvent();
  void setUpDownloadPanel();
  void beginDownload();
  void fakeDownload();
  void showStatusCount();
  void downloadComplete();
  void cartYesEvent();
  void checkBoxEvent();
  void showCartSummary();

  platform::Clip* clipAt(const std::string& path) const;
  platform::TextField* textAt(const std::string& path) const;
  void setTextAt(const std::string& path, const std::string& text);

  std::string Scene;
  std::string Power;
  std::function<void()> closeCallBack;
  std::function<void(const std::string&)> downloadCallBack;
  std::function<void()> cartCallBack;
  std::function<void()> openShopCallBack;
  double total = 0;

  // The cart confirmation's Yes waits for every check-box save of this showing.
  int cartShowing_ = 0;
  int checkSavesPending_ = 0;
  bool cartConfirmed_ = false;

  platform::Tween slideTween_, indicatorTween_, downloadTween_;
  platform::TimePoint lastStatusAt_{};

  std::string awardLifeline_;
  int awardsShown_ = 0;

  Tracking* tracking_ = nullptr;
  SoundControl* sound_ = nullptr;
  Game* game_ = nullptr;
  Player* player_ = nullptr;
  LifeLines* lifeLines_ = nullptr;
  Utility* utility_ = nullptr;
  PanelBGView* panelBG_ = nullptr;
};

}  // namespace vz
