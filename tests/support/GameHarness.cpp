/*
 * Drives the whole game from a test: it puts the app on the stage of a TestRuntime, moves virtual
 * time on in frame-sized steps, and finds, taps or renders objects by their path. The constructor
 * prepares the runtime and the random seed; start() must follow before anything uses app_.
 * startAtMainMenu() builds on start() and polls through advanceUntil().
 */
#include "support/GameHarness.h"

#include <gtest/gtest.h>

#include "app/App.h"
#include "app/Random.h"
#include "platform/display/TextField.h"
#include "platform/script/TapCheck.h"
#include "platform/system/Assets.h"
#include "screens/MenuView.h"

namespace testing_support {

GameHarness::GameHarness() : GameHarness(Options{}) {}

GameHarness::GameHarness(Options o) : opts_(std::move(o)) {
  // Service instances left by an earlier harness must be gone before the new runtime is made.
  vz::App::resetInstances();
  t_ = std::make_unique<TestRuntime>(opts_.width, opts_.height, opts_.cpuArch, opts_.makeAudio);
  // Has to come after TestRuntime, whose constructor sets the application folder to the source
  // tree and would overwrite this choice.
  if (!opts_.appDir.empty()) platform::Assets::setAppDir(opts_.appDir);
  vz::Random::seed(opts_.seed);
}

GameHarness::~GameHarness() {
  vz::App::resetInstances();
  t_.reset();
}

void GameHarness::start() {
  auto app = std::make_unique<vz::App>();
  // The stage owns the app from here on; app_ is only a borrowed pointer to it.
  app_ = t_->stage().addChild(std::move(app));
  app_->addedToStageHandler();
}

void GameHarness::startAtMainMenu() {
  start();
  const bool ok = advanceUntil([&] {
    auto* play = find("menuView/play_btn");
    // Being shown is not enough: full alpha means that the play button has finished fading in.
    return app_->isLoaded() && shown("menuView") && play && play->alpha() >= 1.0;
  });
  EXPECT_TRUE(ok) << "the main menu never came up";
}

void GameHarness::advance(platform::Duration d) {
  auto& loop = t_->loop();
  // Whole milliseconds: at 60 frames a second a frame is 16 ms, so advancing 40 ms takes steps of
  // 16, 16 and 8.
  const auto frame = std::chrono::milliseconds(1000 / loop.framesPerSecond());
  while (d.count() > 0) {
    const auto step = std::min<platform::Duration>(d, frame);
    loop.advance(step);
    d -= step;
  }
}

bool GameHarness::advanceUntil(const std::function<bool()>& done, platform::Duration limit) {
  auto& loop = t_->loop();
  const auto frame = std::chrono::milliseconds(1000 / loop.framesPerSecond());
  for (platform::Duration spent{0}; spent <= limit; spent += frame) {
    // Checked before each step, so a condition that already holds costs no virtual time.
    if (done()) return true;
    loop.advance(frame);
  }
  return done();
}

platform::DisplayObject* GameHarness::find(const std::string& path) const { return t_->stage().find(path); }

bool GameHarness::shown(const std::string& path) const {
  auto* o = find(path);
  return o && o->shownOnStage();
}

std::string GameHarness::text(const std::string& path) const {
  auto* tf = dynamic_cast<platform::TextField*>(find(path));
  return tf ? tf->text() : std::string();
}

bool GameHarness::tap(const std::string& path) {
  const auto check = platform::checkTap(t_->stage(), path);
  if (!check.ok()) {
    ADD_FAILURE() << "tap: " << check.problem;
    return false;
  }
  t_->stage().tapAt(check.at);
  return true;
}

bool GameHarness::screenshot(const std::filesystem::path& file) {
  t_->rt().renderFrame();
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  return t_->rt().renderer().savePng(file);
}

}  // namespace testing_support
