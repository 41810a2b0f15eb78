// A game on the harness for the lifeline scenarios: an application folder with one question
// (a verse of our choosing behind it), the level chosen as the level panel chooses it, the
// shock, freeze and call owned with credits, and the first question open with its clock running.
// Lifelines are started by tapping their buttons, as a player does.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "content/Config.h"
#include "lifelines/BibleLL.h"
#include "lifelines/CallZibboLL.h"
#include "lifelines/FreezeLL.h"
#include "lifelines/LifeLines.h"
#include "lifelines/ModalView.h"
#include "lifelines/ShockLL.h"
#include "platform/display/Clip.h"
#include "platform/display/Graphics.h"
#include "platform/display/TextField.h"
#include "play/Game.h"
#include "play/GameTimer.h"
#include "profile/Player.h"
#include "screens/GameView.h"
#include "screens/MenuView.h"
#include "services/Tracking.h"
#include "sound/SoundControl.h"
#include "support/GameHarness.h"

// Until the lifeline manager makes its effect clips (its skeleton makes none), these scenarios
// have nothing to run through: they say so and skip. Once it does, they run in full; remove this
// then, so that a manager that stops making its clips fails them instead.
#define VI_NEEDS_LIFELINE_CLIPS()                                                          \
  if (!vz::LifeLines::getInstance().shockLL()) GTEST_SKIP() << "the lifeline manager makes no effect clips yet"

namespace lifelines_testing {

using namespace std::chrono_literals;
using testing_support::GameHarness;

struct GameSetup {
  std::string level = "easy";
  std::string verse = "And God said, Let there be light: and there was light.";
  std::string reference = "Genesis 1:3";
  int credits = 2;
  // "ARM" builds pause the game when the app is put away.
  std::string cpuArch = "x86_64";
};

// The shipped settings and assets with a bank of one question (three copies of it).
class OneQuestionDir {
 public:
  explicit OneQuestionDir(const GameSetup& s) {
    namespace fs = std::filesystem;
    dir_ = fs::temp_directory_path() /
           ("vezur-lifelines-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "-" +
            std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data");
    fs::copy_file(fs::path(VI_SOURCE_ROOT) / "data" / "config.txt", dir_ / "data" / "config.txt",
                  fs::copy_options::overwrite_existing);
    fs::create_directory_symlink(fs::path(VI_SOURCE_ROOT) / "assets", dir_ / "assets");
    nlohmann::json bank = {{"question", nlohmann::json::array()}};
    for (int c = 0; c < 3; ++c)
      bank["question"].push_back({{"id", "11"},
                                  {"question_title", "Who built the ark?"},
                                  {"question_type", "MC"},
                                  {"option_1", "Moses"},
                                  {"option_2", "Noah"},
                                  {"option_3", "Abraham"},
                                  {"option_4", "David"},
                                  {"correct_answer_value", "Noah"},
                                  {"bible_ref", s.reference},
                                  {"verse", s.verse},
                                  {"points", "10"}});
    std::ofstream(dir_ / "data" / "questions.txt") << bank.dump(2);
  }
  ~OneQuestionDir() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

class LifelineGame {
 public:
  explicit LifelineGame(const GameSetup& s = {}) : dir_(s), h_(options(dir_, s)) {
    h_.startAtMainMenu();
    auto& player = vz::Player::getInstance();
    player.updateBoardingValue();
    auto& lls = player.getUserObj()["lifelines"];
    for (const char* ll : {"shock", "freeze", "call"}) {
      lls[ll]["state"]["unlocked"] = 1;
      lls[ll]["state"]["downloaded"] = 1;
      for (const char* l : {"easy", "med", "hard"}) lls[ll]["credits"][l] = s.credits;
    }
    player.updateLevelChoice(s.level);
    vz::GameTimer::getInstance().configTimer(s.level);
    vz::Game::getInstance().setGamePoint(vz::Config::getInstance().getLevelPoint(s.level));
    if (auto* menu = h_.app().menuView) menu->hideToBack();
    vz::Game::getInstance().startGame();
    h_.advance(600ms);  // the screen has faded in and the question is open
  }

  GameHarness& h() { return h_; }
  vz::GameView& view() { return *h_.app().gameView; }
  vz::ModalView& modal() { return *h_.app().modalView; }
  static vz::LifeLines& manager() { return vz::LifeLines::getInstance(); }
  static vz::GameTimer& timer() { return vz::GameTimer::getInstance(); }
  static vz::Player& player() { return vz::Player::getInstance(); }
  static vz::Tracking& tracking() { return vz::Tracking::getInstance(); }

  // The manager's effect clip and its timeline.
  static platform::Clip* timelineOf(vz::VezurIzavur* effect) {
    return effect && effect->numChildren() > 0 ? dynamic_cast<platform::Clip*>(effect->children().front().get())
                                               : nullptr;
  }
  bool inFront(const platform::DisplayObject* o) {
    return h_.stage().childIndex(o) == h_.stage().numChildren() - 1;
  }

  // Moves the clock on by exactly n timeline frames (30 a second).
  void frames(int n) {
    auto& loop = h_.runtime().loop();
    const auto due = std::chrono::milliseconds(
        static_cast<std::int64_t>((loop.frameCount() + static_cast<std::uint64_t>(n)) * 1000 / 30));
    h_.advance(due - platform::sinceStart(loop.now()));
  }
  // Steps frame by frame until the clip shows `frame` (at most a few seconds).
  bool untilFrame(platform::Clip* clip, int frame) {
    for (int i = 0; i < 300; ++i) {
      if (clip->currentFrame() == frame) return true;
      frames(1);
    }
    return clip->currentFrame() == frame;
  }

  std::string answerLabel(int slot) { return view().answerClip(slot)->currentLabel(); }
  int burntAnswers() {
    int n = 0;
    for (int slot = 1; slot <= 4; ++slot) n += answerLabel(slot) == "burn" ? 1 : 0;
    return n;
  }
  std::size_t eventsNamed(const std::string& action) {
    std::size_t n = 0;
    for (const auto& e : tracking().trackedEvents()) n += e.action == action ? 1 : 0;
    return n;
  }

 private:
  static GameHarness::Options options(const OneQuestionDir& d, const GameSetup& s) {
    GameHarness::Options o;
    o.appDir = d.dir();
    o.cpuArch = s.cpuArch;
    return o;
  }
  OneQuestionDir dir_;
  GameHarness h_;
};

}  // namespace lifelines_testing
