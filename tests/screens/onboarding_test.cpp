// The one-time onboarding help over the Bible lifeline, in a first game of a new profile: when it
// opens, that it holds the clock until closed, that it opens once per profile, and what its copy
// of the Bible button does.
#include "lifelines/LifeLines.h"
#include "screens/GameViewFixture.h"
#include "screens/OnBoardingBGView.h"
#include "screens/OnBoardingView.h"
#include "screens/ZibboIntroView.h"

namespace screens_testing {
namespace {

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

// The first game of a new profile: the help has not been seen.
class FirstGame {
 public:
  explicit FirstGame(const std::string& level) : bank_({simpleMC()}), h_(options(bank_)) {
    h_.startAtMainMenu();
    EXPECT_EQ(player().getOnBoardingValue(), 0);
    GameScreen::chooseLevel(level);
    h_.app().menuView->hideToBack();
    h_.app().zibboIntroView->shopHide();
    vz::Game::getInstance().startGame();
    EXPECT_TRUE(h_.advanceUntil([&] { return timer().isRunning(); }, 3s));
    t0_ = h_.runtime().loop().now();
  }

  GameHarness& h() { return h_; }
  vz::Player& player() { return vz::Player::getInstance(); }
  vz::GameTimer& timer() { return vz::GameTimer::getInstance(); }
  vz::SoundControl& sound() { return vz::SoundControl::getInstance(); }
  vz::Tracking& tracking() { return vz::Tracking::getInstance(); }
  vz::OnBoardingView& help() { return *h_.app().onBoardingView; }
  bool helpOpen() { return h_.shown("onBoardingView"); }
  long sinceStartMs() {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(h_.runtime().loop().now() - t0_).count());
  }

 private:
  static GameHarness::Options options(const BankDir& bank) {
    GameHarness::Options o;
    o.appDir = bank.dir();
    return o;
  }
  BankDir bank_;
  GameHarness h_;
  platform::TimePoint t0_{};
};

TEST(Onboarding, OpensAfterTheLevelsBibleHelpTick) {
  const std::pair<const char*, int> rows[] = {{"easy", 2}, {"med", 4}, {"hard", 2}};
  for (const auto& [level, tick] : rows) {
    SCOPED_TRACE(level);
    FirstGame g(level);
    ASSERT_TRUE(g.h().advanceUntil([&] { return g.helpOpen(); }, 8s));
    // the step after tick N ends 0.3 s after the tick
    EXPECT_NEAR(g.sinceStartMs(), tick * 1000 + 300, 70);
    EXPECT_EQ(g.timer().ticksFired(), tick);
    EXPECT_EQ(g.player().getOnBoardingValue(), 1);
  }
}

TEST(Onboarding, HoldsTheClockUntilClosed) {
  FirstGame g("easy");
  ASSERT_TRUE(g.h().advanceUntil([&] { return g.helpOpen(); }, 5s));
  EXPECT_FALSE(g.timer().isRunning());
  EXPECT_EQ(g.tracking().reportedScenes().back(), "OnBoarding");
  EXPECT_EQ(g.sound().count("playMenuUpSound"), 1);
  // The backdrop covers the game, just under the help.
  auto& stage = g.h().stage();
  EXPECT_TRUE(g.h().shown("onBoardingBG"));
  EXPECT_EQ(stage.childIndex(&g.help()), stage.numChildren() - 1);
  EXPECT_EQ(stage.childIndex(g.h().app().onBoardingBG), stage.numChildren() - 2);
  // A finger on an answer lands on the backdrop, not on the game.
  auto* answer = g.h().find(GameScreen::answer(1));
  const auto centre = answer->worldTransform().apply(answer->localBounds().center());
  EXPECT_EQ(platform::Stage::tapTargetOf(stage.hitTest(centre)), nullptr);
  EXPECT_EQ(stage.tapAt(centre), nullptr);

  // The copy of the Bible button, drawn at the size of the one under it, beats once a second.
  auto* copy = g.h().find("onBoardingView/fake_bible_btn_mov");
  const double size = g.h().find("gameView/bible_btn_mov")->scaleX();
  g.h().advance(500ms);
  EXPECT_NEAR(copy->scaleX(), 1.05 * size, 0.01);
  g.h().advance(500ms);
  EXPECT_NEAR(copy->scaleX(), size, 0.01);
  g.h().advance(500ms);
  EXPECT_NEAR(copy->scaleX(), 1.05 * size, 0.01);

  const int ticks = g.timer().ticksFired();
  const int left = g.timer().secondsLeft();
  g.h().advance(6s);
  EXPECT_EQ(g.timer().ticksFired(), ticks);
  EXPECT_EQ(g.timer().secondsLeft(), left);

  ASSERT_TRUE(g.h().tap("onBoardingView/close_btn"));
  EXPECT_FALSE(g.helpOpen());
  EXPECT_FALSE(g.h().shown("onBoardingBG"));
  EXPECT_FALSE(g.help().pulsing());
  EXPECT_DOUBLE_EQ(copy->scaleX(), size);
  EXPECT_EQ(playingClips(g.help()), std::vector<std::string>{});
  EXPECT_TRUE(g.timer().isRunning());
  EXPECT_EQ(g.tracking().reportedScenes().back(), "Game");
  g.h().advance(1100ms);
  EXPECT_EQ(g.timer().ticksFired(), ticks + 1);
}

TEST(Onboarding, OpensOncePerProfile) {
  FirstGame g("hard");
  ASSERT_TRUE(g.h().advanceUntil([&] { return g.helpOpen(); }, 5s));
  ASSERT_TRUE(g.h().tap("onBoardingView/close_btn"));
  // The question runs out, the next one comes, and its Bible-help moment passes quietly.
  ASSERT_TRUE(g.h().advanceUntil([&] { return g.timer().isTimeUp(); }, 6s));
  ASSERT_TRUE(g.h().advanceUntil([&] { return g.timer().isRunning(); }, 5s));
  g.h().advance(4s);
  EXPECT_EQ(g.help().helpShown(), 1);
  EXPECT_FALSE(g.helpOpen());
}

TEST(Onboarding, NeverForAPlayerWhoUsedTheBibleBeforeTheMoment) {
  FirstGame g("easy");
  g.h().advance(1200ms);
  // Using the Bible lifeline marks the help as seen.
  g.player().updateBoardingValue();
  g.h().advance(5s);
  EXPECT_EQ(g.help().helpShown(), 0);
  EXPECT_FALSE(g.helpOpen());
}

TEST(Onboarding, TheCopyUsesTheBibleLifelineWithoutTheButtonsSoundAndEvent) {
  FirstGame g("med");
  ASSERT_TRUE(g.h().advanceUntil([&] { return g.helpOpen(); }, 6s));
  const auto soundsBefore = g.sound().requests().size();
  const auto eventsBefore = g.tracking().trackedEvents().size();
  ASSERT_TRUE(g.h().tap("onBoardingView/fake_bible_btn_mov"));
  EXPECT_FALSE(g.helpOpen());
  EXPECT_FALSE(g.h().shown("onBoardingBG"));
  EXPECT_FALSE(g.help().pulsing());
  // The question stays paused: the Bible pop-up resumes it when it closes.
  EXPECT_FALSE(g.timer().isRunning());
  const std::vector<std::string> sounds(g.sound().requests().begin() + static_cast<std::ptrdiff_t>(soundsBefore),
                                        g.sound().requests().end());
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "playLifeLineOverSound"), 0);
  for (std::size_t i = eventsBefore; i < g.tracking().trackedEvents().size(); ++i)
    EXPECT_NE(g.tracking().trackedEvents()[i].action, "Bible Lifeline Button Pressed");
  // Neither button of the closed help takes taps any more.
  EXPECT_FALSE(g.h().find("onBoardingView/close_btn")->hasTapListener());
  EXPECT_FALSE(g.h().find("onBoardingView/fake_bible_btn_mov")->hasTapListener());
}

}  // namespace
}  // namespace screens_testing
