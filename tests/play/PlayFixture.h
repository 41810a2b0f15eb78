// Shared by the game-flow and question-timer tests: the game on the harness, brought to the
// moment the level panel has set a level up, plus a small question bank when a test needs to
// reach the end of one.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "content/Config.h"
#include "content/Question.h"
#include "lifelines/LifeLines.h"
#include "platform/display/Clip.h"
#include "platform/system/Runtime.h"
#include "play/Game.h"
#include "play/GameTimer.h"
#include "profile/Player.h"
#include "screens/BGView.h"
#include "screens/GameView.h"
#include "screens/MenuView.h"
#include "screens/OnBoardingView.h"
#include "screens/Panels.h"
#include "screens/ShopView.h"
#include "services/Tracking.h"
#include "sound/SoundControl.h"
#include "support/GameHarness.h"

namespace play_testing {

using namespace std::chrono_literals;
using testing_support::GameHarness;

// The level panel's choice: the player's level, the clock's times and the points.
inline void chooseLevel(const std::string& level) {
  vz::Player::getInstance().updateLevelChoice(level);
  vz::GameTimer::getInstance().configTimer(level);
  vz::Game::getInstance().setGamePoint(vz::Config::getInstance().getLevelPoint(level));
}

// The player has seen the onboarding help already (so it does not stop the clock).
inline void onboardingSeen() { vz::Player::getInstance().updateBoardingValue(); }

// An application folder like the shipped one, with a bank of `n` questions.
class SmallBank {
 public:
  explicit SmallBank(int n) {
    namespace fs = std::filesystem;
    dir_ = fs::temp_directory_path() / ("vezur-play-bank-" + std::to_string(n) + "-" +
                                        std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    fs::create_directories(dir_ / "data");
    fs::copy_file(fs::path(VI_SOURCE_ROOT) / "data" / "config.txt", dir_ / "data" / "config.txt",
                  fs::copy_options::overwrite_existing);
    fs::create_directory_symlink(fs::path(VI_SOURCE_ROOT) / "assets", dir_ / "assets");
    nlohmann::json bank = {{"question", nlohmann::json::array()}};
    for (int i = 1; i <= n; ++i) {
      const std::string id = std::to_string(i);
      bank["question"].push_back({{"id", id},
                                  {"question_title", "Question number " + id + "?"},
                                  {"question_type", "MC"},
                                  {"option_1", "a" + id},
                                  {"option_2", "b" + id},
                                  {"option_3", "c" + id},
                                  {"option_4", "d" + id},
                                  {"correct_answer_value", "a" + id},
                                  {"bible_ref", "Genesis 1:1"},
                                  {"verse", "In the beginning God created the heaven and the earth."},
                                  {"points", "10"}});
    }
    std::ofstream(dir_ / "data" / "questions.txt") << bank.dump(2);
  }
  ~SmallBank() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

}  // namespace play_testing
