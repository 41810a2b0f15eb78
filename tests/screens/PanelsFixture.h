// The panels and the lifelines on the harness: the game screen of GameViewFixture.h, with the
// player's lifelines set up as a test needs them and a few ways to reach each card.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "lifelines/LifeLines.h"
#include "lifelines/ModalView.h"
#include "screens/GameViewFixture.h"
#include "screens/HelpPanelView.h"
#include "screens/InfoPanelView.h"
#include "screens/LevelPanelView.h"
#include "screens/PanelBGView.h"
#include "screens/PausePanelView.h"

namespace screens_testing {

// The player's hold of one lifeline, written straight into the profile in memory.
struct Hold {
  bool unlocked = false;
  bool downloaded = false;
  int credits = 0;  // at the level being played
};

inline void setLifeline(const std::string& name, Hold hold, const std::string& level = "easy") {
  auto& ll = vz::Player::getInstance().getUserObj()["lifelines"][name];
  ll["state"]["unlocked"] = hold.unlocked ? 1 : 0;
  ll["state"]["downloaded"] = hold.downloaded ? 1 : 0;
  ll["credits"][level] = hold.credits;
}

// The unlock position (1 shock, 2 freeze, 3 call) and the right answers counted towards it.
inline void setUnlockProgress(int position, int correct) {
  auto& user = vz::Player::getInstance().getUserObj();
  user["lifelines"]["unlock_order"] = position;
  user["stats"]["answers"]["correct"] = correct;
}

// Every lifeline ready with `credits` credits, so that any button takes a tap.
inline void allReady(int credits = 2, const std::string& level = "easy") {
  for (const char* name : {"shock", "freeze", "call"}) setLifeline(name, {true, true, credits}, level);
  setUnlockProgress(4, 0);
}

inline std::size_t eventCount(const std::string& action, const std::string& label = "") {
  std::size_t n = 0;
  for (const auto& e : vz::Tracking::getInstance().trackedEvents())
    n += (e.action == action && (label.empty() || e.label == label)) ? 1 : 0;
  return n;
}

inline const vz::Tracking::Event* lastEvent(const std::string& action) {
  const auto& all = vz::Tracking::getInstance().trackedEvents();
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (it->action == action) return &*it;
  return nullptr;
}

inline std::string scene() { return vz::Tracking::getInstance().getCurrentScene(); }

inline std::string button(const std::string& lifeline) {
  if (lifeline == "bible") return "gameView/bible_btn_mov";
  if (lifeline == "shock") return "gameView/lighting_btn_mov";
  if (lifeline == "freeze") return "gameView/freeze_btn_mov";
  return "gameView/call_zibbo_btn_mov";
}

// A game screen whose lifelines are set before the first question opens, so that its buttons
// are set up from them.
class LifelineGame : public GameScreen {
 public:
  LifelineGame(const std::vector<Record>& records, const std::string& level, const std::function<void()>& setup,
               const std::string& cpuArch = "x86_64")
      : GameScreen(records, level, 3, setup, cpuArch) {}

  vz::LifeLines& lifeLines() { return vz::LifeLines::getInstance(); }
  vz::GameTimer& timer() { return vz::GameTimer::getInstance(); }
  vz::Panels& panels() { return vz::Panels::getInstance(); }
  platform::Clip* buttonClip(const std::string& lifeline) { return clip(button(lifeline)); }
  std::string buttonLabel(const std::string& lifeline) { return buttonClip(lifeline)->currentLabel(); }
  std::string badge(const std::string& lifeline) { return clip(button(lifeline) + "/lock")->currentLabel(); }
  std::string figure(const std::string& lifeline) { return h().text(button(lifeline) + "/qnty/qnty_txt"); }
  double gauge(const std::string& lifeline) { return h().find(button(lifeline) + "/graph/bar")->y(); }
  bool wired(const std::string& lifeline) { return h().find(button(lifeline))->hasTapListener(); }
  int credits(const std::string& lifeline) { return player().getLLCredit(lifeline); }

  bool anyBurnt() {
    for (int slot = 1; slot <= 4; ++slot)
      if (answerLabel(slot) == "burn") return true;
    return false;
  }

  // The effects run on their clips' frames (30 a second): the shock strikes at frame 66 and ends
  // at 150, the freeze freezes at 94 and ends at 211, the call reveals at 75 and ends at 122.
  // Each helper plays a moment's part only where the clip has not done it itself.
  void shockRunsItsCourse() {
    h().advance(2300ms);
    if (!anyBurnt()) lifeLines().shockAnswer();
    h().advance(2800ms);
    if (lifeLines().activeLifeLine() == "shock") lifeLines().shockDestory();
  }
  void freezeRunsItsCourse() {
    h().advance(3200ms);
    if (!timer().isTimeFrozen()) lifeLines().freezeEffect();
    h().advance(3900ms);
    if (lifeLines().activeLifeLine() == "freeze") lifeLines().freezeDestory();
  }
  void callReveals() {
    h().advance(2600ms);
    if (view().isQuestionOpen()) lifeLines().showCorrectAnswer();
  }
  void callEnds() {
    h().advance(1600ms);
    if (lifeLines().activeLifeLine() == "call") lifeLines().callDestory();
  }
  // The Bible pop-up's fade-in, then its close button (or its close action, while the pop-up
  // has no button of its own).
  void bibleOpens() { h().advance(1100ms); }
  void closeBible() {
    auto* close = h().find("modalView/close_pop_btn");
    if (close && close->hasTapListener() && close->shownOnStage()) {
      h().tap("modalView/close_pop_btn");
    } else {
      lifeLines().closeBible();
    }
  }
  // A tap at the on-screen centre of anything, as a finger lands it: whether a listener took it.
  bool fingerOn(const std::string& path) {
    auto* o = h().find(path);
    const auto centre = o->worldTransform().apply(o->localBounds().center());
    return h().stage().tapAt(centre) != nullptr;
  }
};

}  // namespace screens_testing
