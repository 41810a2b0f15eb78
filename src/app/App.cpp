#include "app/App.h"

#include <chrono>

#include "app/Keyboard.h"
#include "content/Config.h"
#include "content/Question.h"
#include "lifelines/LifeLines.h"
#include "lifelines/ModalView.h"
#include "platform/render/Renderer.h"
#include "platform/system/DebugLog.h"
#include "platform/system/PerfLog.h"
#include "platform/system/Runtime.h"
#include "play/Game.h"
#include "play/GameTimer.h"
#include "profile/Player.h"
#include "profile/SqlHelper.h"
#include "screens/BGView.h"
#include "screens/EndView.h"
#include "screens/GameView.h"
#include "screens/HelpPanelView.h"
#include "screens/InfoPanelView.h"
#include "screens/LevelPanelView.h"
#include "screens/LoadView.h"
#include "screens/MenuView.h"
#include "screens/NotificationView.h"
#include "screens/OnBoardingBGView.h"
#include "screens/OnBoardingView.h"
#include "screens/PanelBGView.h"
#include "screens/Panels.h"
#include "screens/PausePanelView.h"
#include "screens/SaveNoticeView.h"
#include "screens/ShopView.h"
#include "screens/SplashView.h"
#include "screens/ZibboIntroView.h"
#include "services/Rating.h"
#include "services/Tracking.h"
#include "sound/SoundControl.h"

namespace vz {

// Makes one screen, hidden, and records it twice: the raw pointer in screens_ for every later
// layout, the owning one in unstaged_ until the stage takes it. The order of the calls therefore
// becomes the stacking order.
template <typename T>
T* App::make(const char* instanceName, bool fullStage) {
  std::unique_ptr<T> owned;
  T* raw = nullptr;
  if constexpr (std::is_same_v<T, ShopView>) {
    // The pointer is taken while the class still holds the instance; releaseInstance then hands
    // the ownership over, so the shop ends up owned like any other screen.
    raw = &ShopView::getInstance();  // the shop is a service and a screen
    owned = ShopView::releaseInstance();
  } else {
    owned = std::make_unique<T>();
    raw = owned.get();
  }
  raw->setName(instanceName);
  raw->setVisible(false);
  screens_.push_back({raw, fullStage});
  unstaged_.push_back(std::move(owned));
  return raw;
}

App::App() {
  setName("app");
  // The seventeen screens, bottom to top.
  splashView = make<SplashView>("splashView", false);
  BG = make<BGView>("BG", true);
  onBoardingBG = make<OnBoardingBGView>("onBoardingBG", true);
  onBoardingView = make<OnBoardingView>("onBoardingView", false);
  panelBG = make<PanelBGView>("panelBG", true);
  levelPanel = make<LevelPanelView>("levelPanel", false);
  gameView = make<GameView>("gameView", false);
  modalView = make<ModalView>("modalView", false);
  endView = make<EndView>("endView", false);
  shopView = make<ShopView>("shopView", false);
  infoPanel = make<InfoPanelView>("infoPanel", false);
  pausePanel = make<PausePanelView>("pausePanel", false);
  helpPanel = make<HelpPanelView>("helpPanel", false);
  zibboIntroView = make<ZibboIntroView>("zibboIntroView", true);
  loaderView = make<LoadView>("loaderView", false);
  menuView = make<MenuView>("menuView", false);
  notificationView = make<NotificationView>("notificationView", false);

  CONFIG = &Config::getInstance();
  QUESTION = &Question::getInstance();
  GAME = &Game::getInstance();
  TIMER = &GameTimer::getInstance();
  PLAYER = &Player::getInstance();
  LIFELINES = &LifeLines::getInstance();
  PANELS = &Panels::getInstance();
  SOUND = &SoundControl::getInstance();
  TRACKING = &Tracking::getInstance();
  RATING = &Rating::getInstance();
  sqlHelper_ = std::make_unique<SqlHelper>();  // becomes the single instance
  {
    // Not one of the screens: it is laid out on its own, over all of them.
    auto notice = std::make_unique<SaveNoticeView>();
    saveNotice = notice.get();
    unstaged_.push_back(std::move(notice));
  }
  init();
}

// Defined here because the header only forward-declares SqlHelper and Keyboard, and their
// unique_ptr members need the complete types to be destroyed.
App::~App() = default;

// The stage pointer is cleared too, so that the next App's addedToStageHandler picks up the stage
// of the runtime current by then. An App still alive keeps the pointers it fetched, so this
// belongs between two Apps.
void App::resetInstances() {
  Config::resetInstance();
  Question::resetInstance();
  Game::resetInstance();
  GameTimer::resetInstance();
  Player::resetInstance();
  SqlHelper::resetInstance();
  LifeLines::resetInstance();
  Panels::resetInstance();
  ShopView::resetInstance();
  SoundControl::resetInstance();
  Tracking::resetInstance();
  Rating::resetInstance();
  VezurIzavur::stage = nullptr;
}

void App::shutDown() {
  // Profile writes still queued when the window closes get a moment to land.
  const bool drained = sqlHelper_->flush(std::chrono::seconds(3));
  platform::trace(drained ? "shutting down" : "shutting down with profile writes still queued");
}

void App::init() {
  QUESTION->setInstances(gameView);
  sqlHelper_->setInstances(PLAYER);
  PLAYER->setInstances(CONFIG, SOUND, gameView, sqlHelper_.get(), notificationView);
  SOUND->setInstances(TRACKING);
  TIMER->setInstances(SOUND, PLAYER, LIFELINES, CONFIG, gameView, GAME, TRACKING);
  PANELS->setInstances(CONFIG, LIFELINES, TRACKING, TIMER, GAME, gameView, helpPanel, panelBG, pausePanel, infoPanel,
                       levelPanel, PLAYER, endView, menuView);
  infoPanel->setInstances(TRACKING, SOUND, PANELS, shopView);
  pausePanel->setInstances(TRACKING, SOUND, PANELS);
  helpPanel->setInstances(TRACKING, SOUND, PANELS);
  GAME->setInstances(CONFIG, LIFELINES, PLAYER, PANELS, QUESTION, TRACKING, TIMER, gameView, onBoardingView, BG,
                     shopView, menuView, SOUND);
  LIFELINES->setInstances(CONFIG, PLAYER, SOUND, GAME, QUESTION, TRACKING, TIMER, gameView, BG, modalView,
                          onBoardingView);
  shopView->setInstances(CONFIG, LIFELINES, PLAYER, PANELS, SOUND, TRACKING, BG, GAME, &utility_, notificationView);
  modalView->setInstances(TRACKING);
  zibboIntroView->setInstances(SOUND, PANELS, menuView);
  notificationView->setInstances(TRACKING, SOUND, GAME, PLAYER, LIFELINES, &utility_, panelBG);
  menuView->setInstances(TRACKING, zibboIntroView, BG, PANELS, loaderView, SOUND, shopView);
  levelPanel->setInstances(SOUND, TRACKING, PLAYER, GAME, PANELS, TIMER, CONFIG);
  gameView->setInstances(PLAYER, SOUND, GAME, QUESTION, TRACKING, LIFELINES, PANELS, TIMER);
  endView->setInstances(SOUND, TRACKING, nullptr, CONFIG, PLAYER, GAME, RATING, notificationView);
  onBoardingView->setInstances(TIMER, TRACKING, PANELS, onBoardingBG, LIFELINES, SOUND);
  RATING->setInstances(SOUND);

  // A profile that can only be read, or a save that fails: the player hears of it once, over
  // whatever is on screen, and goes on playing from memory.
  sqlHelper_->setSaveTroubleListener([this](const SqlHelper::SaveTrouble& trouble) {
    pendingTrouble_ = trouble;
    if (onStage_) saveNotice->showIt(trouble.why, trouble.file);
  });

  RATING->startIt();
  LIFELINES->init();
  TRACKING->startIt();

  auto& rt = platform::Runtime::current();
  keyboard_ = std::make_unique<Keyboard>(rt, PANELS, PLAYER);
  if (rt.cpuArchitecture() == "ARM") {
    deactivateSub_ = rt.deactivated.connect([this] { deactivateListener(); });
    activateSub_ = rt.activated.connect([this] { activateListener(); });
  }
}

void App::addedToStageHandler() {
  if (onStage_) return;
  onStage_ = true;
  auto* st = VezurIzavur::stage ? VezurIzavur::stage : &platform::Runtime::current().stage();
  VezurIzavur::stage = st;
  TRACKING->changeScene("addedToStageHandler", false);
  st->setScaleMode("noScale");
  st->setAlign("TL");
  for (auto& s : unstaged_) st->addChild(std::move(s));
  unstaged_.clear();
  if (pendingTrouble_) saveNotice->showIt(pendingTrouble_->why, pendingTrouble_->file);
  setGamePosition();
  resizeSub_ = st->resized.connect([this] { resizeLayout(); });
  frameSub_ = st->frame.connect([this] { showSplashView(); });
}

// Fits the design frame to the window's height and centres it sideways. In an 800 x 568 window the
// scale is 568 / 1136 = 0.5, the frame 320 x 568, and centerX_ 400 - 160 = 240. A window narrower
// than the frame gives a negative centerX_, cutting both sides equally: 320 x 1136 gives -160.
void App::setGamePosition() {
  auto* st = VezurIzavur::stage;
  if (!st) return;
  const double W = st->stageWidth(), H = st->stageHeight();
  appScale_ = H / guiSize_.height;
  scaleH_ = appScale_ * guiSize_.height;
  scaleW_ = appScale_ * guiSize_.width;
  centerX_ = W / 2 - scaleW_ / 2;
  centerY_ = H / 2 - scaleH_ / 2;
  for (auto& s : screens_) {
    // Full-stage screens also cover the strips beside the frame, which the others leave free.
    if (s.fullStage) {
      s.object->setWidth(W);
      s.object->setHeight(H);
      s.object->setPosition(0, 0);
    } else {
      s.object->setWidth(scaleW_);
      s.object->setHeight(scaleH_);
      s.object->setPosition(centerX_, centerY_);
    }
  }
}

void App::resizeLayout() { setGamePosition(); }

// Must run for one frame only. If the frame signal stayed connected, each frame would cancel and
// restart the 1.5 s delay, and the loader would never come.
void App::showSplashView() {
  splashView->showIt();
  // The loader comes next: rasterised behind the splash, so that it appears without a stall.
  platform::Runtime::current().renderer().prepareAhead(*loaderView);
  TRACKING->changeScene("Norvik Splash", false);
  // Everything the game needs ships with it, so its content is complete on the first frame.
  frameSub_.disconnect();
  loadingDelay_.cancel();
  loadingDelay_ = platform::Runtime::current().loop().delay(std::chrono::milliseconds(1500), [this] { showLoaderView(); });
}

void App::showLoaderView() {
  loadingDelay_.cancel();
  splashView->hideIt();
  loaderView->showIt();
  configCheck();
}

void App::cannotStart(const std::string& message) {
  platform::trace("cannot start: " + message);
  loaderView->showError(message);
}

// Called twice in a normal start: first it opens the file with itself as the callback, then it
// finds the settings loaded and moves on. The settings must count as loaded before the callback
// fires, or the file would be opened again.
void App::configCheck() {
  if (CONFIG->isLoaded()) {
    questionCheck();
    return;
  }
  try {
    platform::PerfLog::Section timed("settings");
    CONFIG->openFile([this] { configCheck(); });
  } catch (const ContentError& e) {
    // Only ContentError becomes a message on the loader; other exceptions pass through.
    cannotStart(e.what());
  }
}

// Same two-pass pattern as configCheck, for the question bank.
void App::questionCheck() {
  if (QUESTION->isLoaded()) {
    userCheck();
    return;
  }
  try {
    platform::PerfLog::Section timed("bank");
    QUESTION->openFile([this] { questionCheck(); });
  } catch (const ContentError& e) {
    cannotStart(e.what());
  }
}

void App::userCheck() {
  if (PLAYER->isLoaded()) {
    // The saved mute choice is applied before the menu is started.
    SOUND->setMuteState(PLAYER->getMuteState() == 1);
    loadingComplete();
    return;
  }
  // A profile that can be neither read nor made again stops here with a word on the loader.
  PLAYER->getPlayerData([this] { userCheck(); }, [this](const std::string& why) { cannotStart(why); });
}

void App::loadingComplete() {
  TRACKING->changeScene("loader", false);
  loaded_ = true;
  // The menu and the game screen are rasterised behind the loader, a few milliseconds each
  // turn so that the loader keeps moving, and so that their first frames cost no more than any
  // other.
  auto& renderer = platform::Runtime::current().renderer();
  renderer.prepareAhead(*menuView);
  renderer.prepareAhead(*gameView);
  // The backdrop's looks (game, shop) and the Bible pop-up: their soft shadows and full-screen
  // gradients take 10-40 ms each to rasterise, which their first showing would otherwise stall on.
  renderer.prepareAhead(*BG);
  renderer.prepareAhead(*modalView);
  // The cards that slide up over them, so that a card's first slide does not stall.
  for (platform::DisplayObject* card : std::initializer_list<platform::DisplayObject*>{
           panelBG, levelPanel, helpPanel, infoPanel, pausePanel})
    renderer.prepareAhead(*card);
  // So are the end screen, the notification panels and the shop: each would otherwise spend
  // 50-120 ms of its first showing rasterising (bench_shop), a stall at the start of its slide.
  renderer.prepareAhead(*endView);
  renderer.prepareAhead(*notificationView);
  renderer.prepareAhead(*shopView);
  loaderView->manualLoad(-500, [this] { skipGameIntroCheck(); });
}

void App::skipGameIntroCheck() {
  TRACKING->changeScene("Intro", false);
  // An onboarding value of 0 plays the intro; any other value skips it.
  menuView->init(PLAYER->getOnBoardingValue() == 0 ? "intro" : "skip");
}

// The pause card is asked for only while the tracked scene is "Game", so that name must match the
// one given to changeScene. The sound is told in every scene.
void App::deactivateListener() {
  if (TRACKING->getCurrentScene() == "Game") PANELS->showPausePanel("deactivate");
  SOUND->muteSoundInactive("offline");
}

// Coming back asks for the pause card as well, with its own reason string, so the panel manager
// can tell the two cases apart.
void App::activateListener() {
  if (TRACKING->getCurrentScene() == "Game") PANELS->showPausePanel("activate");
  SOUND->muteSoundInactive("online");
}

}  // namespace vz
