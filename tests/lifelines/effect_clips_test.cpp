// The lifeline effect clips' timelines: the frames on which each one raises its moments, where
// it comes to rest, and the Bible device's loop. The lifeline code listens to these signals, so a
// signal on the wrong frame or a clip that never comes to rest breaks a lifeline's timing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lifelines/BibleLL.h"
#include "lifelines/CallZibboLL.h"
#include "lifelines/FreezeLL.h"
#include "lifelines/ShockLL.h"
#include "platform/display/Clip.h"
#include "support/TestRuntime.h"

namespace {

using Raised = std::pair<std::string, int>;  // signal, frame it rose on
using ::testing::ElementsAreArray;

class EffectClips : public ::testing::Test {
 protected:
  EffectClips() { platform::Clip::clearCache(); }
  ~EffectClips() override { platform::Clip::clearCache(); }

  // Puts the effect on the stage and returns its timeline (its artwork clip).
  template <typename Effect>
  platform::Clip* place() {
    auto* effect = t.stage().addChild(std::make_unique<Effect>());
    if (effect->numChildren() != 1) return nullptr;
    return dynamic_cast<platform::Clip*>(effect->children().front().get());
  }

  // Moves the clock on by exactly n timeline frames (30 a second).
  void frames(int n) {
    const auto due = std::chrono::milliseconds(
        static_cast<std::int64_t>((t.loop().frameCount() + static_cast<std::uint64_t>(n)) * 1000 / 30));
    t.advance(due - platform::sinceStart(t.loop().now()));
  }

  testing_support::TestRuntime t;
};

TEST_F(EffectClips, EachUseRaisesItsMomentsOnTheirFramesOnceAndComesToRestOnIdle) {
  struct Case {
    const char* clip;
    std::function<platform::Clip*()> place;
    std::vector<Raised> moments;
  };
  const Case cases[] = {
      {"ShockLL", [this] { return place<vz::ShockLL>(); },
       {{"playShockSound", 10}, {"lighting", 66}, {"clipStopped", 150}}},
      {"FreezeLL", [this] { return place<vz::FreezeLL>(); },
       {{"playingClip", 2}, {"playFreezeSound", 12}, {"playTimer", 94}, {"clipStopped", 211}}},
      {"CallZibboLL", [this] { return place<vz::CallZibboLL>(); },
       {{"playingClip", 2}, {"playCallSound", 26}, {"showAnswer", 75}, {"clipStopped", 122}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clip);
    platform::Clip* clip = c.place();
    ASSERT_NE(clip, nullptr) << "the effect has no timeline";

    // Placed, it waits on its first frame.
    frames(3);
    EXPECT_EQ(clip->currentFrame(), 1);
    EXPECT_FALSE(clip->isPlaying());

    std::vector<Raised> raised;
    for (const auto& m : c.moments)
      clip->onSignal(m.first, [&raised, clip, name = m.first] { raised.emplace_back(name, clip->currentFrame()); });
    clip->gotoAndPlay("play");
    frames(clip->totalFrames() + 30);

    EXPECT_THAT(raised, ElementsAreArray(c.moments));
    EXPECT_EQ(clip->currentFrameLabel(), "idle");
    EXPECT_FALSE(clip->isPlaying());
  }
}

TEST_F(EffectClips, TheBibleDeviceOpensThenLoopsUntilClosed) {
  platform::Clip* clip = place<vz::BibleLL>();
  ASSERT_NE(clip, nullptr) << "the Bible device has no timeline";
  frames(3);
  EXPECT_EQ(clip->currentFrame(), 1);
  EXPECT_FALSE(clip->isPlaying());

  clip->gotoAndPlay("start");
  const int start = clip->currentFrame();
  frames(240 - start);
  EXPECT_EQ(clip->currentFrame(), 240);
  // Frame 240 goes on from 65, again and again, for as long as the device stays open.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    frames(1);
    EXPECT_EQ(clip->currentFrame(), 65);
    frames(240 - 65);
    EXPECT_EQ(clip->currentFrame(), 240);
    EXPECT_TRUE(clip->isPlaying());
  }

  clip->gotoAndStop("idle");
  frames(5);
  EXPECT_EQ(clip->currentFrameLabel(), "idle");
  EXPECT_FALSE(clip->isPlaying());
}

}  // namespace
