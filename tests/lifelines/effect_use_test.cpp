// The lifeline effect clips in the running game: attached to the stage, started with and
// without a credit, turning their timeline's signals into the lifeline's moments on the right
// frames, and ending their use. The clips here are our own copies, wired to the game's sound
// control and manager, so that each moment can be watched on its frame.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "lifelines/BibleLL.h"
#include "lifelines/CallZibboLL.h"
#include "lifelines/FreezeLL.h"
#include "lifelines/LifeLines.h"
#include "lifelines/ShockLL.h"
#include "platform/display/Clip.h"
#include "profile/Player.h"
#include "screens/GameView.h"
#include "screens/ZibboIntroView.h"
#include "sound/SoundControl.h"
#include "support/GameHarness.h"

namespace {

using testing_support::GameHarness;

class EffectUse : public ::testing::Test {
 protected:
  explicit EffectUse(GameHarness::Options o = {}) : h(o) {
    h.startAtMainMenu();
    h.app().zibboIntroView->shopHide();  // no idle movements (and their sounds) under the effects
    setCredits(2);
  }

  static vz::SoundControl& sound() { return vz::SoundControl::getInstance(); }
  // What the game asked of the sound control, leaving out the main menu's own life behind the
  // effects (Zibbo's idle movements and their sounds every few seconds).
  static std::vector<std::string> heard() {
    std::vector<std::string> out;
    for (const auto& r : sound().requests()) {
      const bool menu = r.find("TapSound") != std::string::npos || r.find("ShiftSound") != std::string::npos;
      if (!menu) out.push_back(r);
    }
    return out;
  }
  static vz::LifeLines& manager() { return vz::LifeLines::getInstance(); }
  static vz::Player& player() { return vz::Player::getInstance(); }

  // The three lifelines unlocked and downloaded, with `n` credits each on the current level.
  static void setCredits(int n) {
    player().updateLevelChoice("easy");
    auto& lls = player().getUserObj()["lifelines"];
    for (const char* ll : {"shock", "freeze", "call"}) {
      lls[ll]["state"]["unlocked"] = 1;
      lls[ll]["state"]["downloaded"] = 1;
      for (const char* l : {"easy", "med", "hard"}) lls[ll]["credits"][l] = n;
    }
  }

  // An effect of our own on the display tree, as the manager keeps them, before it is attached.
  template <typename Effect>
  Effect* make() {
    return h.stage().addChild(std::make_unique<Effect>());
  }
  static platform::Clip* timeline(vz::VezurIzavur* effect) {
    return dynamic_cast<platform::Clip*>(effect->children().front().get());
  }

  // Moves the clock on by exactly n timeline frames (30 a second).
  void frames(int n) {
    auto& loop = h.runtime().loop();
    const auto due = std::chrono::milliseconds(
        static_cast<std::int64_t>((loop.frameCount() + static_cast<std::uint64_t>(n)) * 1000 / 30));
    h.advance(due - platform::sinceStart(loop.now()));
  }

  bool atFront(const platform::DisplayObject* o) {
    return h.stage().childIndex(o) == h.stage().numChildren() - 1;
  }
  bool atBack(const platform::DisplayObject* o) { return h.stage().childIndex(o) == 0; }

  GameHarness h;
};

TEST_F(EffectUse, AttachingPutsTheClipOnTheWholeStageHiddenAndAtRest) {
  auto* shock = make<vz::ShockLL>();
  auto* freeze = make<vz::FreezeLL>();
  auto* call = make<vz::CallZibboLL>();
  auto* bible = make<vz::BibleLL>();
  shock->setInstances(&manager(), &sound());
  freeze->setInstances(&manager(), &sound(), {});
  call->setInstances(nullptr, &manager(), &sound(), {});
  bible->setInstances(&sound());

  struct Case {
    const char* name;
    vz::VezurIzavur* effect;
    std::function<void()> attach;
    bool onTop;
  };
  const Case cases[] = {
      {"shock", shock, [&] { shock->isDownloaded(); }, false},
      {"freeze", freeze, [&] { freeze->setUpStage(); }, false},
      {"call", call, [&] { call->isDownloaded(); }, false},
      {"bible", bible, [&] { EXPECT_TRUE(bible->isDownloaded()); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.attach();
    EXPECT_EQ(c.effect->parent(), &h.stage());
    EXPECT_FALSE(c.effect->visible());
    EXPECT_TRUE(c.onTop ? atFront(c.effect) : atBack(c.effect));
    EXPECT_DOUBLE_EQ(c.effect->x(), 0);
    EXPECT_DOUBLE_EQ(c.effect->y(), 0);
    EXPECT_DOUBLE_EQ(c.effect->width(), h.stage().stageWidth());
    EXPECT_DOUBLE_EQ(c.effect->height(), h.stage().stageHeight());
  }
  // Their hidden runs raise nothing that reaches the game, and end at rest.
  const auto requests = heard().size();
  frames(240);
  EXPECT_EQ(heard().size(), requests);
  for (auto* e : {static_cast<vz::VezurIzavur*>(shock), static_cast<vz::VezurIzavur*>(freeze),
                  static_cast<vz::VezurIzavur*>(call), static_cast<vz::VezurIzavur*>(bible)}) {
    EXPECT_EQ(timeline(e)->currentFrameLabel(), "idle") << e->name();
    EXPECT_FALSE(timeline(e)->isPlaying()) << e->name();
  }
}

// The moments of each use, on their frames: what the sound control is asked and what the
// actions handed over do.
TEST_F(EffectUse, AUseTurnsTheSignalsIntoItsMomentsAndEndsOnItsLastFrame) {
  struct Moment {
    int frame;
    std::string what;
  };
  struct Case {
    const char* name;
    int lastFrame;
    std::vector<Moment> moments;
  };
  std::vector<Moment> seen;
  platform::Clip* playing = nullptr;
  auto note = [&](const std::string& what) { seen.push_back({playing->currentFrame(), what}); };

  auto* shock = make<vz::ShockLL>();
  auto* freeze = make<vz::FreezeLL>();
  auto* call = make<vz::CallZibboLL>();
  shock->setInstances(&manager(), &sound());
  freeze->setInstances(&manager(), &sound(), [&] { note("freeze action"); });
  call->setInstances(nullptr, &manager(), &sound(), [&] { note("reveal action"); });

  struct Run {
    Case c;
    vz::VezurIzavur* effect;
    std::function<void()> start;
    std::function<void()> attach;
  };
  const Run runs[] = {
      {{"shock", 150, {{10, "playShockLifeline"}, {150, "playInGameSoundClip"}}}, shock, [&] { shock->shock(); },
       [&] { shock->isDownloaded(); }},
      {{"freeze", 211, {{12, "playFreezeLifeline"}, {94, "freeze action"}, {211, "playInGameSoundClip"}}}, freeze,
       [&] { freeze->freeze(); }, [&] { freeze->isDownloaded(); }},
      {{"call", 122,
        {{26, "playCallLifeline"}, {75, "reveal action"}, {75, "playSuccessSound"}, {122, "playInGameSoundClip"}}},
       call, [&] { call->callMe(); }, [&] { call->isDownloaded(); }},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(r.c.name);
    r.attach();
    frames(250);  // the hidden run is over
    playing = timeline(r.effect);
    seen.clear();
    std::size_t upTo = heard().size();
    r.start();
    EXPECT_TRUE(r.effect->visible());
    EXPECT_TRUE(atFront(r.effect)) << "the effect is not over the game screen";
    EXPECT_EQ(playing->currentFrame(), 2);
    const auto hidden = h.runtime().traces().size();
    for (int f = 3; f <= r.c.lastFrame; ++f) {
      frames(1);
      for (const auto now = heard(); upTo < now.size(); ++upTo) seen.push_back({f, now[upTo]});
      // Freeze and call rest on "idle" right after their last signal; the shock a frame later.
      if (f == r.c.lastFrame && playing->currentFrameLabel() == "idle") break;
      ASSERT_EQ(playing->currentFrame(), f);
      if (f < r.c.lastFrame) {
        ASSERT_TRUE(r.effect->visible()) << "hidden before its end, on frame " << f;
      }
    }
    ASSERT_EQ(seen.size(), r.c.moments.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
      EXPECT_EQ(seen[i].frame, r.c.moments[i].frame) << seen[i].what;
      EXPECT_EQ(seen[i].what, r.c.moments[i].what);
    }
    EXPECT_FALSE(r.effect->visible());
    EXPECT_TRUE(atBack(r.effect));
    frames(1);
    EXPECT_EQ(playing->currentFrameLabel(), "idle");
    EXPECT_FALSE(playing->isPlaying());
    bool traced = false;
    for (auto i = hidden; i < h.runtime().traces().size(); ++i) traced |= h.runtime().traces()[i] == "hideItForReal";
    EXPECT_EQ(traced, std::string(r.c.name) != "call") << "the debug line of the end of a use";

    // A second use plays the moments again: every listener was put back for it.
    seen.clear();
    upTo = heard().size();
    r.start();
    frames(r.c.lastFrame);
    for (const auto now = heard(); upTo < now.size(); ++upTo) seen.push_back({0, now[upTo]});
    EXPECT_EQ(seen.size(), r.c.moments.size());
  }
}

TEST_F(EffectUse, AStartWithNoCreditShowsNothing) {
  setCredits(0);
  auto* shock = make<vz::ShockLL>();
  auto* freeze = make<vz::FreezeLL>();
  auto* call = make<vz::CallZibboLL>();
  int actions = 0;
  shock->setInstances(&manager(), &sound());
  freeze->setInstances(&manager(), &sound(), [&] { ++actions; });
  call->setInstances(nullptr, &manager(), &sound(), [&] { ++actions; });
  shock->isDownloaded();
  freeze->isDownloaded();
  call->isDownloaded();
  frames(250);
  EXPECT_TRUE(shock->isRefillEmpty());
  const auto before = heard().size();
  shock->shock();
  freeze->freeze();
  call->callMe();
  for (auto* e : {static_cast<vz::VezurIzavur*>(shock), static_cast<vz::VezurIzavur*>(freeze),
                  static_cast<vz::VezurIzavur*>(call)}) {
    EXPECT_FALSE(e->visible()) << e->name();
    EXPECT_FALSE(timeline(e)->isPlaying()) << e->name();
  }
  frames(250);
  EXPECT_EQ(actions, 0);
  EXPECT_EQ(heard().size(), before);
}

TEST_F(EffectUse, AskingWhetherItIsDownloadedDuringItsOwnUseLeavesTheClipPlaying) {
  auto* freeze = make<vz::FreezeLL>();
  int frozeOn = 0;
  freeze->setInstances(&manager(), &sound(), [&] { frozeOn = timeline(freeze)->currentFrame(); });
  freeze->isDownloaded();
  frames(250);
  freeze->freeze();
  frames(50);
  // The lifeline buttons ask on every set-up and pulse step.
  freeze->isDownloaded();
  freeze->setUpStage();
  EXPECT_TRUE(freeze->visible());
  EXPECT_TRUE(atFront(freeze));
  EXPECT_EQ(timeline(freeze)->currentFrame(), 52);
  frames(50);
  EXPECT_EQ(frozeOn, 94);
}

TEST_F(EffectUse, TheBibleDeviceLoopsWhileOpenAndRestsWhenClosed) {
  auto* bible = make<vz::BibleLL>();
  bible->setInstances(&sound());
  bible->isDownloaded();
  bible->openDevice();
  EXPECT_TRUE(bible->visible());
  EXPECT_TRUE(atFront(bible));
  EXPECT_EQ(sound().requests().back(), "playBibleOpenSound");
  auto* clip = timeline(bible);
  EXPECT_EQ(clip->currentFrameLabel(), "start");
  std::vector<int> wraps;
  int last = clip->currentFrame();
  for (int f = 0; f < 30 * 25; ++f) {  // 25 seconds, the longest Bible time
    frames(1);
    if (clip->currentFrame() < last) wraps.push_back(clip->currentFrame());
    last = clip->currentFrame();
    ASSERT_GE(clip->currentFrame(), f < 64 ? 2 : 65);
    bible->isDownloaded();  // asked on every button set-up; the open device stays as it is
  }
  // 2 to 240 once, then 65 to 240 (176 frames) again and again.
  EXPECT_EQ(wraps.size(), static_cast<std::size_t>(1 + (30 * 25 - 239) / 176));
  for (int w : wraps) EXPECT_EQ(w, 65);
  EXPECT_TRUE(bible->visible());
  bible->closeDevice();
  EXPECT_EQ(sound().requests().back(), "stopBibleOpenSound");
  EXPECT_FALSE(bible->visible());
  EXPECT_TRUE(atBack(bible));
  EXPECT_EQ(clip->currentFrameLabel(), "idle");
  frames(30);
  EXPECT_FALSE(clip->isPlaying());
}

// A window of another shape: the effect covers the stage, and its drawing lies exactly over
// the game screen, where the answers and the time line are.
class EffectUseWide : public EffectUse {
 protected:
  static GameHarness::Options wide() {
    GameHarness::Options o;
    o.width = 1280;
    o.height = 1000;
    return o;
  }
  EffectUseWide() : EffectUse(wide()) {}
};

TEST_F(EffectUseWide, TheDrawingLiesOverTheGameScreen) {
  auto* shock = make<vz::ShockLL>();
  shock->setInstances(&manager(), &sound());
  shock->isDownloaded();
  EXPECT_DOUBLE_EQ(shock->width(), 1280);
  EXPECT_DOUBLE_EQ(shock->height(), 1000);
  auto* game = h.app().gameView;
  for (const platform::Point p : {platform::Point{0, 0}, platform::Point{640, 1136}, platform::Point{320, 205}}) {
    const auto mine = timeline(shock)->worldTransform().apply(p);
    const auto theirs = game->worldTransform().apply(p);
    EXPECT_NEAR(mine.x, theirs.x, 1e-6);
    EXPECT_NEAR(mine.y, theirs.y, 1e-6);
  }
}

}  // namespace
