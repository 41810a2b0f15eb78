#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/Clip.h"
#include "platform/system/Assets.h"
#include "support/TestRuntime.h"

namespace clip_testing {

// A runtime whose assets come from tests/platform/fixtures/clips, or from clip files a test
// writes itself (writeClip), with timeline frames stepped on the virtual clock.
class ClipTest : public ::testing::Test {
 protected:
  ClipTest() {
    platform::Clip::clearCache();
    platform::Assets::setAppDir(std::filesystem::path(VI_SOURCE_ROOT) / "tests/platform/fixtures/clips");
  }
  ~ClipTest() override {
    platform::Clip::clearCache();
    platform::Assets::setAppDir(VI_SOURCE_ROOT);
  }

  // Switches to an empty app folder of this test's own and writes assets/clips/<name>.json there.
  void writeClip(const std::string& name, const std::string& json) {
    const auto app = t.storageDir() / "app";
    std::filesystem::create_directories(app / "assets" / "clips");
    platform::Assets::setAppDir(app);
    std::ofstream(app / "assets" / "clips" / (name + ".json"), std::ios::binary | std::ios::trunc) << json;
  }

  platform::Clip* place(const std::string& clipName, const std::string& name = "clip") {
    auto c = platform::Clip::create(clipName);
    c->setName(name);
    return t.stage().addChild(std::move(c));
  }

  // Moves the clock on by exactly n timeline frames of the loop (30 a second).
  void frames(int n) {
    const auto due = std::chrono::milliseconds(
        static_cast<std::int64_t>((t.loop().frameCount() + static_cast<std::uint64_t>(n)) * 1000 / 30));
    t.advance(due - platform::sinceStart(t.loop().now()));
  }
  std::uint64_t loopFrame() { return t.loop().frameCount(); }

  // Records every frame the clip enters, through a frame script on each of its frames.
  void recordEntries(platform::Clip* c) {
    auto entered = std::make_shared<std::vector<int>>();
    for (int f = 1; f <= c->totalFrames(); ++f) c->addFrameScript(f, [entered, c] { entered->push_back(c->currentFrame()); });
    entries_ = entered;
  }
  const std::vector<int>& entries() const { return *entries_; }

  testing_support::TestRuntime t;

 private:
  std::shared_ptr<std::vector<int>> entries_ = std::make_shared<std::vector<int>>();
};

}  // namespace clip_testing
