// The game on the harness with the outside services pointed where a test wants them: an
// application folder whose settings name a collector and a store page (or none), a small question
// bank of our own, and a storage folder that outlives one run, for restarts.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "content/Config.h"
#include "content/Question.h"
#include "platform/audio/SilentAudio.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/RatingPrompt.h"
#include "platform/system/Assets.h"
#include "play/Game.h"
#include "play/GameTimer.h"
#include "profile/Player.h"
#include "screens/GameView.h"
#include "screens/MenuView.h"
#include "screens/Panels.h"
#include "services/Rating.h"
#include "services/Tracking.h"
#include "sound/SoundControl.h"
#include "support/GameHarness.h"
#include "support/TestCollector.h"
#include "sound/WholeGame.h"

namespace services_testing {

using namespace std::chrono_literals;
using testing_support::GameHarness;
using testing_support::TestCollector;

inline std::filesystem::path freshDir(const std::string& what) {
  std::random_device rd;
  auto d = std::filesystem::temp_directory_path() / ("vezur-services-" + what + "-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(d);
  return d;
}

struct Settings {
  std::string collector = "";  // none
  std::string siteId = "3";
  std::string storePage = "";  // none
};

// Six questions whose texts carry what a form body must escape.
inline nlohmann::json smallBank() {
  struct Q {
    const char* id;
    const char* title;
    const char* type;
    std::vector<std::string> options;
    const char* correct;
  };
  const Q qs[] = {
      {"101", "Who built the ark?", "MC", {"Moses", "Noah", "Abraham", "David"}, "Noah"},
      {"102", "Jonah was swallowed by a great fish.", "TF", {"True", "False"}, "True"},
      {"103", "Who said \"Let there be light\" & when?", "MC", {"God, on day one", "Adam", "Moses", "Eve"}, "God, on day one"},
      {"104", "Where was Jesus born? (100% sure?)", "MC", {"Nazareth", "Jericho", "Rome", "Bethlehem"}, "Bethlehem"},
      {"105", "Who killed Goliath?", "MC", {"David", "Saul", "Samson", "Jonathan"}, "David"},
      {"106", "Noah's ark rested on the mountains of Ararat.", "TF", {"True", "False"}, "True"},
  };
  nlohmann::json bank = {{"question", nlohmann::json::array()}};
  for (const auto& q : qs) {
    nlohmann::json j = {{"id", q.id},
                        {"question_title", q.title},
                        {"question_type", q.type},
                        {"correct_answer_value", q.correct},
                        {"bible_ref", "Genesis 1:1"},
                        {"verse", "In the beginning God created the heaven and the earth."},
                        {"points", "10"}};
    for (std::size_t i = 0; i < 4; ++i) j["option_" + std::to_string(i + 1)] = i < q.options.size() ? q.options[i] : "";
    bank["question"].push_back(j);
  }
  return bank;
}

// An application folder like the shipped one, with these service settings.
class AppDir {
 public:
  explicit AppDir(const Settings& s) : dir_(freshDir("app")) {
    namespace fs = std::filesystem;
    fs::create_directories(dir_ / "data");
    std::ifstream in(fs::path(VI_SOURCE_ROOT) / "data" / "config.txt");
    auto config = nlohmann::json::parse(in);
    auto& settings = config["config"][0];
    settings["analytics"] = nlohmann::json::array({{{"collector", s.collector}, {"siteId", s.siteId}}});
    settings["rating"][0]["storePage"] = s.storePage;
    std::ofstream(dir_ / "data" / "config.txt") << config.dump(2);
    std::ofstream(dir_ / "data" / "questions.txt") << smallBank().dump(2);
    fs::create_directory_symlink(fs::path(VI_SOURCE_ROOT) / "assets", dir_ / "assets");
  }
  ~AppDir() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

// One run of the game: the harness on an application folder and a storage folder of the test's.
class GameRun {
 public:
  GameRun(const AppDir& app, const std::filesystem::path& storage) : GameRun(app, storage, GameHarness::Options{}) {}
  GameRun(const AppDir& app, const std::filesystem::path& storage, GameHarness::Options o) : h_(options(app, std::move(o))) {
    platform::Assets::setStorageDir(storage);
  }
  GameHarness& h() { return h_; }
  vz::Tracking& tracking() { return vz::Tracking::getInstance(); }
  vz::Rating& rating() { return vz::Rating::getInstance(); }
  vz::SoundControl& sound() { return vz::SoundControl::getInstance(); }
  vz::Player& player() { return vz::Player::getInstance(); }
  platform::SilentAudio& audio() { return dynamic_cast<platform::SilentAudio&>(h_.runtime().rt().audio()); }

  // Runs the loop until the rating prompt's store check has answered, waiting on the loop's
  // posts (not on the clock), then lets the dialog fade in.
  void settlePrompt() {
    auto* p = rating().service();
    for (int i = 0; p && i < 400 && p->checking(); ++i) {
      h_.runtime().loop().waitForPosted(25ms);
      h_.advance(0ms);
    }
    h_.advance(400ms);
  }

  // A whole game as a player plays it, from the start of the app, through taps: the title,
  // Play, the medium level, the Bible lifeline opened and closed, then the six questions of the
  // bank answered right, wrong, right... to the game over and the end screen. Returns the number
  // of questions answered.
  int playWholeGame() {
    sound_testing::WholeGame g(h_, [&](const std::function<bool()>& done, platform::Duration limit) {
      return h_.advanceUntil(done, limit);
    });
    g.start();
    g.menuReady();
    g.play();
    g.levelPanel();
    g.chooseLevel();
    g.openBible();
    g.closeBible();
    int answered = 0;
    for (; answered < 5 && !::testing::Test::HasFatalFailure(); ++answered) {
      g.answer(answered % 2 == 0);
      g.nextQuestion();
    }
    g.lastAnswer();
    h_.advance(3s);  // the end screen is up
    return answered + 1;
  }

 private:
  static GameHarness::Options options(const AppDir& app, GameHarness::Options o) {
    o.appDir = app.dir();
    return o;
  }
  GameHarness h_;
};

}  // namespace services_testing
