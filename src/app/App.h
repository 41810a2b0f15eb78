#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Utility.h"
#include "app/VezurIzavur.h"
#include "platform/loop/Loop.h"
#include "platform/loop/Signal.h"
#include "profile/SqlHelper.h"

namespace vz {

class SplashView;
class BGView;
class OnBoardingBGView;
class OnBoardingView;
class PanelBGView;
class LevelPanelView;
class GameView;
class ModalView;
class EndView;
class ShopView;
class InfoPanelView;
class PausePanelView;
class HelpPanelView;
class ZibboIntroView;
class LoadView;
class MenuView;
class NotificationView;
class SaveNoticeView;
class Config;
class Question;
class Game;
class GameTimer;
class Player;
class SqlHelper;
class LifeLines;
class Panels;
class SoundControl;
class Tracking;
class Rating;
class Keyboard;

// The application object: makes every screen and takes every service once, wires them, lays
// the screens out in the 640 x 1136 design frame and runs the loading sequence up to the title.
class App : public VezurIzavur {
 public:
  // The smallest window the game is played in: below it the cards' words and buttons get too
  // small to read and hit (the design frame is scaled to the window's height). The command line
  // refuses a smaller --window, and the window cannot be dragged smaller.
  static constexpr int kMinWindowWidth = 320;
  static constexpr int kMinWindowHeight = 480;

  App();
  ~App() override;

  // Placed on the stage: stacks the screens, lays them out and starts the splash.
  void addedToStageHandler();
  void setGamePosition();

  bool isLoaded() const { return loaded_; }
  double appScale() const { return appScale_; }
  double scaleW() const { return scaleW_; }
  double scaleH() const { return scaleH_; }
  double centerX() const { return centerX_; }
  double centerY() const { return centerY_; }

  Keyboard& keyboard() { return *keyboard_; }

  // The window is closing: let queued profile writes finish (for a bounded time).
  void shutDown();

  // Forgets every service instance, so the next App starts from fresh ones (tests).
  static void resetInstances();

  SplashView* splashView = nullptr;
  BGView* BG = nullptr;
  OnBoardingBGView* onBoardingBG = nullptr;
  OnBoardingView* onBoardingView = nullptr;
  PanelBGView* panelBG = nullptr;
  LevelPanelView* levelPanel = nullptr;
  GameView* gameView = nullptr;
  ModalView* modalView = nullptr;
  EndView* endView = nullptr;
  ShopView* shopView = nullptr;
  InfoPanelView* infoPanel = nullptr;
  PausePanelView* pausePanel = nullptr;
  HelpPanelView* helpPanel = nullptr;
  ZibboIntroView* zibboIntroView = nullptr;
  LoadView* loaderView = nullptr;
  MenuView* menuView = nullptr;
  NotificationView* notificationView = nullptr;
  // Over everything once progress turns out not to be kept (on the stage from the start, hidden).
  SaveNoticeView* saveNotice = nullptr;

 private:
  void init();
  void showSplashView();
  void showLoaderView();
  void configCheck();
  void questionCheck();
  void userCheck();
  void loadingComplete();
  void skipGameIntroCheck();
  void resizeLayout();
  void activateListener();
  void deactivateListener();
  void cannotStart(const std::string& message);

  template <typename T>
  T* make(const char* instanceName, bool fullStage);

  Config* CONFIG = nullptr;
  Question* QUESTION = nullptr;
  Game* GAME = nullptr;
  GameTimer* TIMER = nullptr;
  Player* PLAYER = nullptr;
  LifeLines* LIFELINES = nullptr;
  Panels* PANELS = nullptr;
  SoundControl* SOUND = nullptr;
  Tracking* TRACKING = nullptr;
  Rating* RATING = nullptr;
  std::unique_ptr<SqlHelper> sqlHelper_;
  std::optional<SqlHelper::SaveTrouble> pendingTrouble_;
  std::unique_ptr<Keyboard> keyboard_;
  Utility utility_;

  struct Screen {
    platform::DisplayObject* object;
    bool fullStage;
  };
  std::vector<std::unique_ptr<platform::DisplayObject>> unstaged_;  // until placed on the stage
  std::vector<Screen> screens_;                                     // in stacking order

  platform::Rect guiSize_{0, 0, 640, 1136};
  double appScale_ = 1, scaleW_ = 640, scaleH_ = 1136, centerX_ = 0, centerY_ = 0;
  platform::Delay loadingDelay_;
  bool loaded_ = false;
  bool onStage_ = false;
  platform::Signal<>::Subscription frameSub_, resizeSub_, activateSub_, deactivateSub_;
};

}  // namespace vz
