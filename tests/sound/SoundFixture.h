// The sound control on a test runtime: the game's own sound files, the silent backend that keeps
// their real lengths on the virtual clock, and fresh SoundControl and Tracking instances.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/App.h"
#include "platform/audio/SilentAudio.h"
#include "services/Tracking.h"
#include "sound/SoundControl.h"
#include "support/TestRuntime.h"

namespace sound_testing {

using namespace std::chrono_literals;
using platform::Duration;

// What the silent backend heard: which sounds started when, and which play now.
class Ears {
 public:
  explicit Ears(platform::Audio& audio) : audio_(dynamic_cast<platform::SilentAudio&>(audio)) {}

  platform::SilentAudio& audio() { return audio_; }
  const std::vector<platform::SilentAudio::Played>& played() const { return audio_.played(); }

  // How many times the asset was started so far.
  int starts(const std::string& asset) const {
    const auto& p = audio_.played();
    return static_cast<int>(std::count_if(p.begin(), p.end(), [&](const auto& e) { return e.name == asset; }));
  }
  // When the asset was last started; the epoch if never.
  platform::TimePoint lastStart(const std::string& asset) const {
    const auto& p = audio_.played();
    for (auto it = p.rbegin(); it != p.rend(); ++it)
      if (it->name == asset) return it->at;
    return {};
  }
  std::vector<platform::TimePoint> startTimes(const std::string& asset) const {
    std::vector<platform::TimePoint> at;
    for (const auto& e : audio_.played())
      if (e.name == asset) at.push_back(e.at);
    return at;
  }
  // The names started since `from` (an index into played()).
  std::vector<std::string> startedSince(std::size_t from) const {
    std::vector<std::string> names;
    for (std::size_t i = from; i < audio_.played().size(); ++i) names.push_back(audio_.played()[i].name);
    return names;
  }
  bool playing(const std::string& asset) const { return audio_.playingCount(asset) > 0; }
  // The music playing now: "startSound", "playSound", "endingSound", "" for none; "several"
  // when more than one plays, which is always a fault.
  std::string music() const {
    std::string found;
    for (const char* m : {"startSound", "playSound", "endingSound"}) {
      const int n = audio_.playingCount(m);
      if (n > 1 || (n == 1 && !found.empty())) return "several";
      if (n == 1) found = m;
    }
    return found;
  }

 private:
  platform::SilentAudio& audio_;
};

class SoundWorld : public ::testing::Test {
 protected:
  SoundWorld() {
    vz::App::resetInstances();
    tracking = &vz::Tracking::getInstance();
    sound = &vz::SoundControl::getInstance();
    sound->setInstances(tracking);
  }
  ~SoundWorld() override { vz::App::resetInstances(); }

  platform::SilentAudio& audio() { return ears.audio(); }
  void advance(Duration d) { t.advance(d); }
  platform::TimePoint now() { return t.loop().now(); }
  Duration length(const std::string& asset) { return audio().length(asset); }
  int starts(const std::string& asset) { return ears.starts(asset); }
  platform::TimePoint lastStart(const std::string& asset) { return ears.lastStart(asset); }
  std::vector<platform::TimePoint> startTimes(const std::string& asset) { return ears.startTimes(asset); }
  bool playing(const std::string& asset) { return ears.playing(asset); }
  std::string music() { return ears.music(); }
  std::string marker() { return sound->soundPlaying().value_or("(unset)"); }

  testing_support::TestRuntime t;
  Ears ears{t.rt().audio()};
  vz::Tracking* tracking = nullptr;
  vz::SoundControl* sound = nullptr;
};

}  // namespace sound_testing
