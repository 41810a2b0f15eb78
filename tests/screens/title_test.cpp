// The title sequence as a player meets it: the fades, Zibbo's fly-in or its skip, the buttons,
// Zibbo's idle movements, and what Play and Shop do to them. Time is the harness's virtual
// clock; the buttons are tapped through real hit testing.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/App.h"
#include "platform/display/Clip.h"
#include "profile/Player.h"
#include "screens/BGView.h"
#include "screens/LevelPanelView.h"
#include "screens/LoadView.h"
#include "screens/MenuView.h"
#include "screens/ZibboIntroView.h"
#include "services/Tracking.h"
#include "sound/SoundControl.h"
#include "support/GameHarness.h"

namespace {

using namespace std::chrono_literals;
using testing_support::GameHarness;

// One frame of the timeline, give or take, for timings read between two frames.
constexpr long kSlackMs = 70;

// The names of the clips under `root` that still play (and so keep the loop's frames coming).
inline std::vector<std::string> playingClips(const platform::DisplayObject& root) {
  std::vector<std::string> out;
  std::function<void(const platform::DisplayObject&)> walk = [&](const platform::DisplayObject& o) {
    if (auto* c = dynamic_cast<const platform::Clip*>(&o); c && c->isPlaying()) out.push_back(o.path());
    if (auto* k = o.asContainer())
      for (const auto& ch : k->children()) walk(*ch);
  };
  walk(root);
  return out;
}

class Title {
 public:
  explicit Title(GameHarness& h) : h_(h) {}

  vz::MenuView& menu() { return *h_.app().menuView; }
  vz::ZibboIntroView& zibbo() { return *h_.app().zibboIntroView; }
  platform::Clip& clip() { return *dynamic_cast<platform::Clip*>(zibbo().childAt(0)); }
  vz::SoundControl& sound() { return vz::SoundControl::getInstance(); }
  vz::Tracking& tracking() { return vz::Tracking::getInstance(); }
  platform::DisplayObject* play() { return h_.find("menuView/play_btn"); }
  platform::DisplayObject* shop() { return h_.find("menuView/shop_btn"); }
  bool armed() { return play()->hasTapListener() && shop()->hasTapListener(); }

  // Waits for the title sequence to begin (the menu shows itself) and starts the stopwatch.
  void waitForInit() {
    ASSERT_TRUE(h_.advanceUntil([&] { return menu().visible(); }));
    t0_ = h_.runtime().loop().now();
  }
  void startStopwatch() { t0_ = h_.runtime().loop().now(); }
  long elapsedMs() const {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(h_.runtime().loop().now() - t0_).count());
  }
  bool until(const std::function<bool()>& done, platform::Duration limit = 20s) { return h_.advanceUntil(done, limit); }

  // Sound requests from here on.
  void markSounds() { soundMark_ = sound().requests().size(); }
  std::vector<std::string> soundsSinceMark() {
    const auto& r = sound().requests();
    return {r.begin() + static_cast<std::ptrdiff_t>(soundMark_), r.end()};
  }
  int countSinceMark(const std::string& what) {
    const auto s = soundsSinceMark();
    return static_cast<int>(std::count(s.begin(), s.end(), what));
  }
  bool tracked(const std::string& action) {
    for (const auto& e : tracking().trackedEvents())
      if (e.category == "Interface" && e.action == action && e.label == "Main Menu") return true;
    return false;
  }
  // A finger on the button's centre, wired or not; whether any listener took it.
  bool rawTap(platform::DisplayObject* o) {
    const auto centre = o->worldTransform().apply(o->localBounds().center());
    return h_.stage().tapAt(centre) != nullptr;
  }
  // The next idle movements come from this list of picks.
  void pickFrom(std::deque<int> picks) {
    picks_ = std::move(picks);
    zibbo().setPicker([this](int lower, int upper) {
      EXPECT_EQ(lower, 0);
      EXPECT_EQ(upper, 1);
      EXPECT_FALSE(picks_.empty()) << "more picks than the test planned";
      if (picks_.empty()) return 0;
      const int p = picks_.front();
      picks_.pop_front();
      return p;
    });
  }

 private:
  GameHarness& h_;
  platform::TimePoint t0_{};
  std::size_t soundMark_ = 0;
  std::deque<int> picks_;
};

TEST(TitleSequence, IntroFadesThenZibboFliesInThenTheButtonsWorkAfterTheirFades) {
  GameHarness h;
  Title t(h);
  h.start();
  t.waitForInit();
  EXPECT_EQ(t.menu().introType(), "intro");  // a new player
  EXPECT_FALSE(h.app().loaderView->visible());

  // Two seconds of fades (menu, then title image) before the menu is ready.
  ASSERT_TRUE(t.until([&] { return t.tracking().getCurrentScene() == "Main Menu"; }, 3s));
  EXPECT_NEAR(t.elapsedMs(), 2000, kSlackMs);
  EXPECT_EQ(t.tracking().reportedScenes().back(), "Main Menu");
  EXPECT_EQ(h.app().BG->scene(), 1);
  EXPECT_EQ(t.sound().count("flyInSound"), 1);
  EXPECT_FALSE(t.zibbo().visible());

  // 1.9 s more, and Zibbo comes into view at the start of his fly-in.
  ASSERT_TRUE(t.until([&] { return t.zibbo().visible(); }, 3s));
  EXPECT_NEAR(t.elapsedMs(), 3900, kSlackMs);
  EXPECT_EQ(t.clip().currentLabel(), "start");
  EXPECT_TRUE(t.clip().isPlaying());
  EXPECT_TRUE(t.zibbo().isAnimating());

  // Frame 147: the fly-in sound gives way to the intro music.
  t.markSounds();
  ASSERT_TRUE(t.until([&] { return t.clip().currentFrame() >= 147; }));
  EXPECT_EQ(t.clip().currentFrame(), 147);
  EXPECT_NEAR(t.elapsedMs(), 3900 + 145 * 1000 / 30, kSlackMs);
  EXPECT_EQ(t.soundsSinceMark(), (std::vector<std::string>{"stopFlyInSound", "playIntroSound"}));

  // Until frame 185 the buttons are neither shown nor armed.
  ASSERT_TRUE(t.until([&] {
    EXPECT_FALSE(t.armed());
    return t.clip().currentFrame() == 185;
  }));
  EXPECT_FALSE(t.clip().isPlaying());
  EXPECT_FALSE(t.zibbo().isAnimating());
  EXPECT_TRUE(t.play()->visible());
  EXPECT_TRUE(t.shop()->visible());

  // They fade in over a second, and take taps only once the fade has ended.
  h.advance(900ms);
  EXPECT_FALSE(t.play()->hasTapListener());
  EXPECT_FALSE(t.shop()->hasTapListener());
  EXPECT_FALSE(t.rawTap(t.play()));
  h.advance(150ms);
  EXPECT_TRUE(t.armed());
  EXPECT_DOUBLE_EQ(t.play()->alpha(), 1.0);
  ASSERT_TRUE(h.tap("menuView/play_btn"));
  EXPECT_TRUE(t.tracked("Play Button"));
}

TEST(TitleSequence, SkipShowsZibboAtOnceInTheStillPoseWithTheMusic) {
  GameHarness h;
  Title t(h);
  h.start();
  ASSERT_TRUE(h.advanceUntil([&] { return h.app().isLoaded(); }));
  // The player has seen the onboarding help in an earlier run.
  vz::Player::getInstance().updateBoardingValue();
  t.waitForInit();
  EXPECT_EQ(t.menu().introType(), "skip");

  ASSERT_TRUE(t.until([&] { return t.tracking().getCurrentScene() == "Main Menu"; }, 3s));
  EXPECT_TRUE(t.zibbo().visible());
  EXPECT_EQ(t.clip().currentFrameLabel(), "rest");
  EXPECT_FALSE(t.clip().isPlaying());
  EXPECT_EQ(t.sound().count("flyInSound"), 0);
  EXPECT_EQ(t.sound().count("playIntroSound"), 1);

  // He stands still until his first idle movement, 5 s after the entrance, but blinks; the
  // buttons fade in meanwhile.
  const int frame = t.clip().currentFrame();
  auto* closedEye = h.find("zibboIntroView/eye_left/closed");
  ASSERT_NE(closedEye, nullptr);
  bool blinked = false;
  long armedAt = -1;
  for (int i = 0; i < 140; ++i) {  // 4.6 s: longer than one blink cycle
    h.advance(33ms);
    blinked = blinked || closedEye->shownOnStage();
    if (armedAt < 0 && t.armed()) armedAt = t.elapsedMs();
    ASSERT_EQ(t.clip().currentFrame(), frame);
  }
  EXPECT_NEAR(armedAt, 3000, kSlackMs);
  EXPECT_TRUE(blinked);
  EXPECT_TRUE(t.zibbo().idleTimerPending());
}

TEST(TitleSequence, LevelOpensTheLevelPanelTwoSecondsAfterInitWithoutButtons) {
  GameHarness h;
  Title t(h);
  h.startAtMainMenu();
  // A game: Play, the take-off, the level panel.
  ASSERT_TRUE(h.tap("menuView/play_btn"));
  ASSERT_TRUE(t.until([&] { return t.zibbo().levelPanelRequests() == 1; }, 5s));
  t.menu().fadeOutTitle();
  h.advance(500ms);
  EXPECT_FALSE(t.menu().visible());
  EXPECT_EQ(h.app().BG->scene(), 2);
  // Gone from the screen, the title and Zibbo ask for no frames.
  EXPECT_EQ(playingClips(t.menu()), std::vector<std::string>{});
  EXPECT_EQ(playingClips(t.zibbo()), std::vector<std::string>{});

  // After the end screen, the menu comes back with "level".
  t.markSounds();
  const auto scenesBefore = t.tracking().reportedScenes().size();
  t.menu().init("level");
  t.startStopwatch();
  ASSERT_TRUE(t.until([&] {
    EXPECT_FALSE(t.play()->visible());
    EXPECT_FALSE(t.shop()->visible());
    EXPECT_FALSE(t.armed());
    return t.zibbo().levelPanelRequests() == 2;
  }, 3s));
  EXPECT_NEAR(t.elapsedMs(), 2000, kSlackMs);
  // The menu came to its ready state (reported), then the level panel took over the scene.
  const auto& scenes = t.tracking().reportedScenes();
  ASSERT_GT(scenes.size(), scenesBefore);
  EXPECT_EQ(scenes[scenesBefore], "Main Menu");
  EXPECT_EQ(t.tracking().getCurrentScene(), "Level");
  EXPECT_EQ(h.app().BG->scene(), 1);
  EXPECT_TRUE(t.menu().visible());
  EXPECT_DOUBLE_EQ(h.find("menuView/title_img")->alpha(), 1.0);
  // Zibbo stays where his take-off left him, and makes no sound of his own: what follows the
  // stop is the level panel's.
  EXPECT_EQ(t.clip().currentFrame(), 382);
  EXPECT_FALSE(t.clip().isPlaying());
  EXPECT_EQ(t.soundsSinceMark(), (std::vector<std::string>{"stopSound", "playMenuUpSound", "playIntroSound"}));
  h.advance(8s);
  EXPECT_EQ(t.clip().currentFrame(), 382);
  EXPECT_FALSE(t.armed());
}

// The pick rule: a pick equal to the last pick plays the other movement; the raw pick is kept.
TEST(TitleSequence, IdleMovementsEveryFiveSecondsFollowThePickRule) {
  GameHarness h;
  Title t(h);
  h.startAtMainMenu();
  // picks 0, 0, 1, 1, 0 play tap, shift (0 again), shift (1 is new), tap (1 again), tap (0 is new)
  t.pickFrom({0, 0, 1, 1, 0});
  std::vector<std::string> played;
  std::vector<long> restedMs;
  std::string current;
  t.startStopwatch();
  ASSERT_TRUE(t.until([&] {
    const std::string label = t.clip().isPlaying() ? t.clip().currentLabel() : std::string();
    if (label != current) {
      if (!label.empty()) {
        played.push_back(label);
        restedMs.push_back(t.elapsedMs());
      } else {
        t.startStopwatch();  // a movement has ended: the next comes 5 s from here
      }
      current = label;
    }
    return played.size() == 5 && current.empty();
  }, 60s));
  EXPECT_EQ(played, (std::vector<std::string>{"tapFoot", "weightShift", "weightShift", "tapFoot", "tapFoot"}));
  for (std::size_t i = 1; i < restedMs.size(); ++i) EXPECT_NEAR(restedMs[i], 5000, kSlackMs) << "movement " << i;
  EXPECT_EQ(t.zibbo().lastPick(), 0);
  EXPECT_EQ(t.sound().count("playTapSound"), 3);
  EXPECT_EQ(t.sound().count("stopTapSound"), 3);
  EXPECT_EQ(t.sound().count("playShiftSound"), 2);
  EXPECT_EQ(t.sound().count("stopShiftSound"), 2);
  EXPECT_TRUE(t.zibbo().idleTimerPending());
}

TEST(TitleSequence, ShopDuringAnIdleMovementStopsItAndItsSoundButNotTheMusic) {
  GameHarness h;
  Title t(h);
  h.startAtMainMenu();
  t.pickFrom({0});
  ASSERT_TRUE(t.until([&] { return t.clip().isPlaying() && t.clip().currentFrame() >= 196; }, 8s));
  ASSERT_EQ(t.clip().currentLabel(), "tapFoot");
  t.markSounds();
  ASSERT_TRUE(h.tap("menuView/shop_btn"));
  EXPECT_TRUE(t.tracked("Shop Button"));
  EXPECT_TRUE(h.shown("shopView"));
  EXPECT_FALSE(t.zibbo().visible());
  EXPECT_FALSE(t.clip().isPlaying());
  EXPECT_FALSE(t.zibbo().idleTimerPending());
  EXPECT_FALSE(t.menu().visible());
  EXPECT_EQ(t.countSinceMark("stopTapSound"), 1);
  // The intro music plays on into the shop.
  EXPECT_EQ(t.countSinceMark("stopSound"), 0);
  EXPECT_EQ(t.countSinceMark("stopIntroSound"), 0);
  // Hidden, nothing of him asks for frames (his blink and flames stop too).
  EXPECT_EQ(playingClips(t.zibbo()), std::vector<std::string>{});
  const int frame = t.clip().currentFrame();
  h.advance(12s);
  EXPECT_EQ(t.clip().currentFrame(), frame);
  EXPECT_EQ(t.countSinceMark("playTapSound") + t.countSinceMark("playShiftSound"), 0);

  // The player leaves the shop: the menu comes back without its buttons, and the level panel opens.
  t.markSounds();
  t.menu().shopRecover();
  EXPECT_TRUE(t.menu().visible());
  // The menu comes to the front, and the level panel it asks for opens over it.
  EXPECT_GT(h.stage().childIndex(&t.menu()), h.stage().childIndex(h.app().BG));
  EXPECT_GT(h.stage().childIndex(h.app().levelPanel), h.stage().childIndex(&t.menu()));
  EXPECT_FALSE(t.play()->visible());
  EXPECT_FALSE(t.shop()->visible());
  EXPECT_FALSE(t.armed());
  EXPECT_EQ(t.soundsSinceMark(), (std::vector<std::string>{"stopSound", "playMenuUpSound", "playIntroSound"}));
  EXPECT_EQ(t.zibbo().levelPanelRequests(), 1);
  EXPECT_FALSE(t.zibbo().visible());
  EXPECT_TRUE(h.shown("levelPanel"));
}

TEST(TitleSequence, PlayDuringAnIdleMovementLetsItRunThroughTheFadeThenTakesOff) {
  GameHarness h;
  Title t(h);
  h.startAtMainMenu();
  t.pickFrom({1});
  ASSERT_TRUE(t.until([&] { return t.clip().isPlaying() && t.clip().currentFrame() >= 240; }, 8s));
  ASSERT_EQ(t.clip().currentLabel(), "weightShift");
  t.markSounds();
  const int pressedAt = t.clip().currentFrame();
  ASSERT_TRUE(h.tap("menuView/play_btn"));
  t.startStopwatch();
  EXPECT_TRUE(t.tracked("Play Button"));
  // The movement runs on while the buttons fade.
  h.advance(450ms);
  EXPECT_EQ(t.clip().currentLabel(), "weightShift");
  EXPECT_GT(t.clip().currentFrame(), pressedAt + 10);
  EXPECT_EQ(t.countSinceMark("stopSound"), 0);
  EXPECT_EQ(t.countSinceMark("stopShiftSound"), 0);
  // Then the take-off stops it and every sound, and starts its own.
  ASSERT_TRUE(t.until([&] { return t.clip().currentLabel() == "takeOff"; }, 1s));
  EXPECT_NEAR(t.elapsedMs(), 500, kSlackMs);
  EXPECT_FALSE(t.play()->visible());
  EXPECT_FALSE(t.shop()->visible());
  EXPECT_EQ(t.menu().childAt(0) ? dynamic_cast<platform::Clip*>(t.menu().childAt(0))->currentFrameLabel() : "", "hide");
  const auto s = t.soundsSinceMark();
  const auto stop = std::find(s.begin(), s.end(), "stopSound");
  ASSERT_NE(stop, s.end());
  EXPECT_NE(std::find(stop, s.end(), "playFlyOutSound"), s.end());
  // He leaves the screen at frame 382 and hands over to the level panel, once.
  ASSERT_TRUE(t.until([&] { return t.clip().currentFrame() == 382; }, 4s));
  EXPECT_EQ(t.countSinceMark("stopFlyOutSound"), 1);
  EXPECT_EQ(t.zibbo().levelPanelRequests(), 1);
  EXPECT_TRUE(h.shown("levelPanel"));
  EXPECT_FALSE(t.zibbo().isAnimating());
  EXPECT_LT(h.find("zibboIntroView/head")->worldBounds().bottom(), 0) << "Zibbo is still on screen";
  h.advance(8s);
  EXPECT_EQ(t.zibbo().levelPanelRequests(), 1);
  EXPECT_EQ(t.clip().currentFrame(), 382);
}

// Mended: Play used to disarm only itself, so Shop pressed during Play's fade opened the shop
// and then the take-off ran over it anyway. The first press disarms both buttons.
TEST(TitleSequence, ThePressOfEitherButtonDisarmsBoth) {
  {
    GameHarness h;
    Title t(h);
    h.startAtMainMenu();
    ASSERT_TRUE(h.tap("menuView/play_btn"));
    h.advance(200ms);  // mid-fade: the Shop button is still on screen
    ASSERT_TRUE(t.shop()->visible());
    EXPECT_FALSE(t.rawTap(t.shop()));
    EXPECT_FALSE(t.rawTap(t.play()));
    ASSERT_TRUE(t.until([&] { return t.zibbo().levelPanelRequests() == 1; }, 5s));
    EXPECT_FALSE(t.tracked("Shop Button"));
    EXPECT_FALSE(h.shown("shopView"));
    EXPECT_TRUE(h.shown("levelPanel"));
    EXPECT_EQ(t.sound().count("stopShiftSound"), 0);
    EXPECT_NE(h.app().BG->scene(), 3);
  }
  {
    GameHarness h;
    Title t(h);
    h.startAtMainMenu();
    ASSERT_TRUE(h.tap("menuView/shop_btn"));
    EXPECT_FALSE(t.play()->hasTapListener());
    h.advance(3s);
    EXPECT_FALSE(t.tracked("Play Button"));
    EXPECT_EQ(t.zibbo().levelPanelRequests(), 0);
    EXPECT_EQ(t.sound().count("playFlyOutSound"), 0);
  }
}

}  // namespace
