#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "support/TestRuntime.h"

namespace vz {
class App;
}

namespace testing_support {

// The whole game on a headless stage with a virtual clock, fresh service instances and a
// temporary storage folder. Taps go through real hit testing, as a player's would.
class GameHarness {
 public:
  struct Options {
    int width = 640;
    int height = 1136;
    std::string cpuArch = "x86_64";
    std::uint64_t seed = 12345;
    // Another application folder (data and assets); empty: the source tree.
    std::filesystem::path appDir = {};
    // Another audio backend (empty: the silent one that keeps time).
    TestRuntime::AudioMaker makeAudio = {};
  };
  GameHarness();
  explicit GameHarness(Options o);
  ~GameHarness();

  TestRuntime& runtime() { return *t_; }
  platform::Stage& stage() { return t_->stage(); }
  vz::App& app() { return *app_; }

  // Makes the app and places it on the stage, as the platform does at start.
  void start();
  // Starts and runs the loading sequence until the main menu is up and its buttons are in.
  void startAtMainMenu();

  // Moves virtual time on; replies from the database worker are waited for (on a condition,
  // not on the clock) and run in their turn.
  void advance(platform::Duration d);
  // Runs until `done` holds, advancing in frames, for at most `limit` of virtual time.
  bool advanceUntil(const std::function<bool()>& done, platform::Duration limit = std::chrono::seconds(30));

  platform::DisplayObject* find(const std::string& path) const;
  bool shown(const std::string& path) const;
  std::string text(const std::string& path) const;
  // Taps the on-screen centre of the named object. Fails the test, saying why, when the object
  // is missing, hidden, has no tap listener, or is covered by something else.
  bool tap(const std::string& path);
  // Renders the stage and writes a PNG.
  bool screenshot(const std::filesystem::path& file);

 private:
  Options opts_;
  std::unique_ptr<TestRuntime> t_;
  vz::App* app_ = nullptr;
};

}  // namespace testing_support
