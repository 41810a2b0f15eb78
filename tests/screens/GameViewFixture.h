// The game screen on the harness: an application folder with a small question bank of our
// own, the main menu reached, a level chosen the way the level panel chooses it, and a game
// started so that the first question is up and its clock is running.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "content/Config.h"
#include "content/Question.h"
#include "platform/display/Clip.h"
#include "platform/display/TextField.h"
#include "play/Game.h"
#include "play/GameTimer.h"
#include "profile/Player.h"
#include "screens/GameView.h"
#include "screens/MenuView.h"
#include "screens/Panels.h"
#include "screens/ZibboIntroView.h"
#include "services/Tracking.h"
#include "sound/SoundControl.h"
#include "support/GameHarness.h"

namespace screens_testing {

using namespace std::chrono_literals;
using testing_support::GameHarness;

struct Record {
  std::string title;
  std::string type;  // "MC" or "TF"
  std::vector<std::string> options;  // up to four
  std::string correct;
  std::string id = "7";
  std::string ref = "Genesis 1:1";
};

// An application folder like the shipped one whose bank holds `copies` of each record, so
// that whatever the shuffle does, the first question of a game is one of them.
class BankDir {
 public:
  BankDir(const std::vector<Record>& records, int copies = 3) {
    namespace fs = std::filesystem;
    dir_ = fs::temp_directory_path() /
           ("vezur-screens-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "-" +
            std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data");
    fs::copy_file(fs::path(VI_SOURCE_ROOT) / "data" / "config.txt", dir_ / "data" / "config.txt",
                  fs::copy_options::overwrite_existing);
    fs::create_directory_symlink(fs::path(VI_SOURCE_ROOT) / "assets", dir_ / "assets");
    nlohmann::json bank = {{"question", nlohmann::json::array()}};
    for (int c = 0; c < copies; ++c) {
      for (const auto& r : records) {
        nlohmann::json q = {{"id", r.id},
                            {"question_title", r.title},
                            {"question_type", r.type},
                            {"correct_answer_value", r.correct},
                            {"bible_ref", r.ref},
                            {"verse", "In the beginning God created the heaven and the earth."},
                            {"points", "10"}};
        for (std::size_t i = 0; i < 4; ++i)
          q["option_" + std::to_string(i + 1)] = i < r.options.size() ? r.options[i] : std::string();
        bank["question"].push_back(q);
      }
    }
    std::ofstream(dir_ / "data" / "questions.txt") << bank.dump(2);
  }
  ~BankDir() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

inline Record simpleMC() {
  return {"Who built the ark?", "MC", {"Moses", "Noah", "Abraham", "David"}, "Noah"};
}
inline Record simpleTF() {
  return {"Jonah was swallowed by a great fish.", "TF", {"True", "False"}, "True"};
}

// The game started on a bank, at a level, with the onboarding help already seen.
class GameScreen {
 public:
  explicit GameScreen(const std::vector<Record>& records, const std::string& level = "easy", int copies = 3,
                      const std::function<void()>& beforeTheGame = {}, const std::string& cpuArch = "x86_64")
      : bank_(records, copies), h_(options(bank_, cpuArch)) {
    h_.startAtMainMenu();
    vz::Player::getInstance().updateBoardingValue();
    chooseLevel(level);
    if (beforeTheGame) beforeTheGame();
    // The level panel takes the menu away before the game starts.
    if (auto* menu = h_.app().menuView) menu->hideToBack();
    if (auto* zibbo = h_.app().zibboIntroView) zibbo->shopHide();  // and Zibbo stops idling
    vz::Game::getInstance().startGame();
    h_.advance(600ms);  // the screen has faded in
  }

  // The level panel's choice: the player's level, the clock's times and the points.
  static void chooseLevel(const std::string& level) {
    vz::Player::getInstance().updateLevelChoice(level);
    vz::GameTimer::getInstance().configTimer(level);
    vz::Game::getInstance().setGamePoint(vz::Config::getInstance().getLevelPoint(level));
  }

  GameHarness& h() { return h_; }
  vz::GameView& view() { return *h_.app().gameView; }
  vz::Player& player() { return vz::Player::getInstance(); }
  vz::Tracking& tracking() { return vz::Tracking::getInstance(); }

  static std::string answer(int slot) { return "gameView/answer_" + std::to_string(slot) + "_mov"; }
  platform::Clip* answerClip(int slot) { return view().answerClip(slot); }
  platform::Clip* clip(const std::string& path) { return dynamic_cast<platform::Clip*>(h_.find(path)); }
  std::string score() { return h_.text("gameView/score_mov/score"); }
  std::string livesLabel() { return clip("gameView/player_lives")->currentLabel(); }
  std::string answerLabel(int slot) { return answerClip(slot)->currentLabel(); }
  int wrongSlot() { return view().correctSlot() == 1 ? 2 : 1; }

  // A tap at the on-screen centre of an answer, wired or not, as a finger would land it;
  // returns whether any listener took it.
  bool rawTap(int slot) {
    auto* o = answerClip(slot);
    const auto centre = o->worldTransform().apply(o->localBounds().center());
    return h_.stage().tapAt(centre) != nullptr;
  }

 private:
  static GameHarness::Options options(const BankDir& bank, const std::string& cpuArch) {
    GameHarness::Options o;
    o.appDir = bank.dir();
    o.cpuArch = cpuArch;
    return o;
  }
  BankDir bank_;
  GameHarness h_;
};

}  // namespace screens_testing
