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

class SoundWorld : public ::testing::Test {
 protected:
  SoundWorld() {
    vz::App::resetInstances();
    tracking = &vz::Tracking::getInstance();
    sound = &vz::SoundControl::getInstance();
    sound->setInstances(tracking);
  }
  ~SoundWorld() override { vz::App::resetInstances(); }

  platform::SilentAudio& audio() { return dynamic_cast<platform::SilentAudio&>(t.rt().audio()); }
  void advance(Duration d) { t.advance(d); }
  platform::TimePoint now() { return t.loop().now(); }
  Duration length(const std::string& asset) { return audio().length(asset); }

  // How many times the asset was started so far.
  int starts(const std::string& asset) {
    const auto& p = audio().played();
    return static_cast<int>(std::count_if(p.begin(), p.end(), [&](const auto& e) { return e.name == asset; }));
  }
  // When the asset was last started; the epoch if never.
  platform::TimePoint lastStart(const std::string& asset) {
    const auto& p = audio().played();
    for (auto it = p.rbegin(); it != p.rend(); ++it)
      if (it->name == asset) return it->at;
    return {};
  }
  std::vector<platform::TimePoint> startTimes(const std::string& asset) {
    std::vector<platform::TimePoint> at;
    for (const auto& e : audio().played())
      if (e.name == asset) at.push_back(e.at);
    return at;
  }
  bool playing(const std::string& asset) { return audio().playingCount(asset) > 0; }
  // The music playing now: "startSound", "playSound", "endingSound", "" for none; "several"
  // when more than one plays, which is always a fault.
  std::string music() {
    std::string found;
    for (const char* m : {"startSound", "playSound", "endingSound"}) {
      const int n = audio().playingCount(m);
      if (n > 1 || (n == 1 && !found.empty())) return "several";
      if (n == 1) found = m;
    }
    return found;
  }
  std::string marker() { return sound->soundPlaying().value_or("(unset)"); }

  testing_support::TestRuntime t;
  vz::Tracking* tracking = nullptr;
  vz::SoundControl* sound = nullptr;
};

}  // namespace sound_testing
