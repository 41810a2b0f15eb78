#include "app/Keyboard.h"

#include <algorithm>
#include <cctype>

#include "platform/display/Stage.h"
#include "platform/render/Renderer.h"
#include "platform/script/TapCheck.h"
#include "platform/system/DebugLog.h"
#include "platform/system/Runtime.h"
#include "profile/Player.h"
#include "screens/Panels.h"

namespace vz {
namespace {

// Letters arrive as SDL names them ("B"); scripts may write them small.
std::string normalised(const std::string& key) {
  if (key.size() == 1) return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(key[0]))));
  return key;
}

bool isOneOf(const std::string& key, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [&](const char* n) { return key == n; });
}

// The close buttons of every card, for Escape.
const std::vector<std::string> kCloseButtons = {
    "notificationView/okBTN",     "notificationView/laterBTN", "notificationView/cancelBTN",
    "modalView/close_pop_btn",    "onBoardingView/close_btn",  "helpPanel/close_btn",
    "infoPanel/close_btn",        "pausePanel/close_btn",      "endView/reviewPanel/close_btn",
    "saveNotice/card/ok_btn",
};

// What shows that a question is open for an answer: one of its answers takes a tap.
const std::vector<std::string> kAnswers = {"gameView/answer_1_mov", "gameView/answer_2_mov", "gameView/answer_3_mov",
                                           "gameView/answer_4_mov"};

// The stacking position of the screen that holds `object` (higher is nearer the top).
int screenIndex(const platform::Stage& stage, const platform::DisplayObject* object) {
  const platform::DisplayObject* screen = object;
  while (screen && screen->parent() && screen->parent() != &stage) screen = screen->parent();
  for (int i = stage.numChildren() - 1; i >= 0; --i)
    if (stage.childAt(i) == screen) return i;
  return -1;
}

}  // namespace

const std::vector<Keyboard::Binding>& Keyboard::bindings() {
  static const std::vector<Binding> kBindings = {
      {{"1", "Keypad 1"}, {"gameView/answer_1_mov"}},
      {{"2", "Keypad 2"}, {"gameView/answer_2_mov"}},
      {{"3", "Keypad 3"}, {"gameView/answer_3_mov"}},
      {{"4", "Keypad 4"}, {"gameView/answer_4_mov"}},
      // The one-time help shows a copy of the Bible button to press.
      {{"B"}, {"onBoardingView/fake_bible_btn_mov", "gameView/bible_btn_mov"}},
      {{"S"}, {"gameView/lighting_btn_mov"}},
      {{"F"}, {"gameView/freeze_btn_mov"}},
      {{"C"}, {"gameView/call_zibbo_btn_mov"}},
      {{"M"}, {"gameView/mute_btn"}},
      {{"H"}, {"gameView/help_btn", "shopView/help_btn"}},
      {{"I"}, {"gameView/info_btn", "shopView/info_btn"}},
      {{"R"}, {"endView/review_btn"}},
      {{"Left"}, {"endView/reviewPanel/back_btn"}},
      {{"Right"}, {"endView/reviewPanel/next_btn"}},
      {{"Escape"}, kCloseButtons},
  };
  return kBindings;
}

Keyboard::Keyboard(platform::Runtime& rt, Panels* panels, Player* player) : rt_(rt), panels_(panels), player_(player) {
  sub_ = rt.keyPressed.connect([this](const std::string& key) { press(key); });
}

std::vector<std::string> Keyboard::enterTargets() const {
  // The level card's choice is the level played last (easy for a new player).
  std::string level = player_ ? player_->levelChoice() : std::string();
  if (level != "easy" && level != "med" && level != "hard") level = "easy";
  return {
      "notificationView/okBTN",  "notificationView/goToShopBTN", "notificationView/yesBTN",
      "modalView/close_pop_btn", "onBoardingView/fake_bible_btn_mov",
      "helpPanel/close_btn",     "infoPanel/close_btn",          "pausePanel/pause_btn",
      "levelPanel/" + level + "_btn",
      "endView/reviewPanel/done_btn", "endView/playAgainBtn",    "shopView/cart/buy_btn",        "shopView/play_btn/BTN",
      "menuView/play_btn",          "saveNotice/card/ok_btn",
  };
}

std::string Keyboard::firstTappable(const std::vector<std::string>& targets) const {
  platform::Stage& stage = rt_.stage();
  std::string best;
  int bestIndex = -1;
  for (const auto& path : targets) {
    const auto check = platform::checkTap(stage, path);
    if (!check.ok()) continue;
    const int index = screenIndex(stage, check.object);
    if (index > bestIndex) {
      best = path;
      bestIndex = index;
    }
  }
  return best;
}

Keyboard::Press Keyboard::press(const std::string& keyName) {
  last_ = act(normalised(keyName));
  return last_;
}

Keyboard::Press Keyboard::act(const std::string& key) {
  Press result;
  if (key == "F11") {
    auto& renderer = rt_.renderer();
    const bool on = !renderer.fullscreen();
    if (renderer.setFullscreen(on)) result.kind = Press::Kind::Fullscreen;
    platform::trace(std::string("key F11: full screen ") + (on ? "on" : "off") +
                    (result.kind == Press::Kind::Fullscreen ? "" : " refused"));
    return result;
  }

  std::vector<std::string> targets;
  if (isOneOf(key, {"Return", "Keypad Enter"})) {
    targets = enterTargets();
  } else {
    for (const auto& b : bindings())
      if (std::find(b.keys.begin(), b.keys.end(), key) != b.keys.end()) targets = b.targets;
  }
  if (targets.empty()) return result;  // not one of ours

  const std::string target = firstTappable(targets);
  if (!target.empty()) {
    const auto check = platform::checkTap(rt_.stage(), target);
    rt_.stage().tapAt(check.at);
    platform::trace("key " + key + ": " + target);
    result.kind = Press::Kind::Tapped;
    result.target = target;
    return result;
  }
  // Escape during a question asks for the pause card, as leaving the app does; the panel
  // manager decides whether it comes.
  if (key == "Escape" && panels_ && !firstTappable(kAnswers).empty()) {
    platform::trace("key Escape: asks for the pause card");
    panels_->showPausePanel("key");
    result.kind = Press::Kind::AskedForPause;
    return result;
  }
  platform::trace("key " + key + ": nothing to press now");
  return result;
}

}  // namespace vz
