// Headless pictures of the lifeline moments over a real game screen, for looking at: the shock's
// strike, the freeze reaching the clock, the call's reveal and the open Bible pop-up with the
// longest verse of the bank. The moments are driven here as the lifeline manager drives them.
// They go to $VI_SCREENSHOTS_DIR when it is set (docs/screens/ for the repository's copies),
// else next to the build.
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "lifelines/BibleLL.h"
#include "lifelines/CallZibboLL.h"
#include "lifelines/FreezeLL.h"
#include "lifelines/LifeLines.h"
#include "lifelines/ModalView.h"
#include "lifelines/ShockLL.h"
#include "screens/GameViewFixture.h"

namespace screens_testing {
namespace {

std::filesystem::path shotDir() {
  if (const char* dir = std::getenv("VI_SCREENSHOTS_DIR"); dir && *dir) return dir;
  return std::filesystem::path(VI_BINARY_ROOT) / "screenshots";
}

void shoot(GameScreen& g, const std::string& name) {
  const auto file = shotDir() / name;
  ASSERT_TRUE(g.h().screenshot(file)) << file;
  EXPECT_GT(std::filesystem::file_size(file), 10000u) << file << " looks empty";
}

// The game on a level with every lifeline owned, one credit each.
void ownLifelines(GameScreen& g) {
  auto& lls = g.player().getUserObj()["lifelines"];
  for (const char* ll : {"shock", "freeze", "call"}) {
    lls[ll]["state"]["unlocked"] = 1;
    lls[ll]["state"]["downloaded"] = 1;
    for (const char* l : {"easy", "med", "hard"}) lls[ll]["credits"][l] = 1;
  }
}

template <typename Effect>
Effect* place(GameScreen& g) {
  return g.h().stage().addChild(std::make_unique<Effect>());
}

void frames(GameScreen& g, int n) {
  auto& loop = g.h().runtime().loop();
  const auto due = std::chrono::milliseconds(
      static_cast<std::int64_t>((loop.frameCount() + static_cast<std::uint64_t>(n)) * 1000 / 30));
  g.h().advance(due - platform::sinceStart(loop.now()));
}

std::string longestPassage() {
  std::ifstream in(std::filesystem::path(VI_SOURCE_ROOT) / "data" / "questions.txt");
  const auto bank = nlohmann::json::parse(in);
  std::string longest;
  for (const auto& q : bank["question"]) {
    const std::string p = q.value("verse", "") + " - " + q.value("bible_ref", "");
    if (p.size() > longest.size()) longest = p;
  }
  return longest;
}

TEST(EffectScreenshots, TheStrikeTheFreezeTheRevealAndTheBiblePopUp) {
  auto& lifeLines = vz::LifeLines::getInstance;
  {
    GameScreen g({simpleMC()}, "easy");
    ownLifelines(g);
    auto* shock = place<vz::ShockLL>(g);
    shock->setInstances(&lifeLines(), &vz::SoundControl::getInstance());
    shock->isDownloaded();
    frames(g, 160);
    shock->shock();
    frames(g, 64);  // frame 66: the bolt lands
    g.view().pickRandomAnswer("MC");
    frames(g, 4);
    shoot(g, "effects_shock_strike.png");
  }
  {
    GameScreen g({simpleMC()}, "easy");
    ownLifelines(g);
    auto* freeze = place<vz::FreezeLL>(g);
    freeze->setInstances(&lifeLines(), &vz::SoundControl::getInstance(), [&] {
      g.view().showIceEffect();
      vz::GameTimer::getInstance().freezeTime();
    });
    freeze->isDownloaded();
    frames(g, 220);
    freeze->freeze();
    frames(g, 98);  // a few frames past the freeze at frame 94
    shoot(g, "effects_freeze.png");
  }
  {
    GameScreen g({simpleMC()}, "easy");
    ownLifelines(g);
    auto* call = place<vz::CallZibboLL>(g);
    call->setInstances(&vz::GameTimer::getInstance(), &lifeLines(), &vz::SoundControl::getInstance(),
                       [&] { g.view().showAnswer(); });
    call->isDownloaded();
    frames(g, 130);
    call->callMe();
    frames(g, 80);  // past the reveal at frame 75
    shoot(g, "effects_call_reveal.png");
  }
  {
    GameScreen g({simpleMC()}, "easy");
    auto* bible = place<vz::BibleLL>(g);
    bible->setInstances(&vz::SoundControl::getInstance());
    bible->isDownloaded();
    bible->openDevice();
    frames(g, 30);
    auto* modal = g.h().app().modalView;
    modal->fillBiblePassage(longestPassage());
    modal->startBibleTimer(25);
    modal->openPanel();
    modal->setCloseBtnLister([] {});
    frames(g, 30 * 6);
    const auto* passage = g.h().stage().findAs<platform::TextField>("modalView/bible_passage");
    ASSERT_NE(passage, nullptr);
    EXPECT_FALSE(passage->fit().ellipsized);
    shoot(g, "effects_bible_popup.png");
  }
}

}  // namespace
}  // namespace screens_testing
