#pragma once
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/loop/Loop.h"

namespace platform {

// Audio that keeps time without a device: every channel ends after the sound's real length
// (read from its file) times its loops, on the loop's clock, so in tests sound completions fall
// at the right virtual moment. It remembers what it was asked to play.
class SilentAudio final : public Audio {
 public:
  struct Played {
    ChannelId channel = 0;
    std::string name;
    int loops = 1;
    double volume = 1;
    double pan = 0;
    TimePoint at{};
  };

  explicit SilentAudio(Loop& loop) : loop_(loop) {}

  ChannelId play(const std::string& name, int loops, double volume, double pan,
                 std::function<void()> onComplete) override;
  void stop(ChannelId channel) override;
  void setTransform(ChannelId channel, double volume, double pan) override;
  void stopAll() override;
  bool isPlaying(ChannelId channel) const override;
  Duration length(const std::string& name) override;
  void setAmbientMode(bool ambient) override { ambient_ = ambient; }

  // The sounds started, oldest first (a sound that could not play is not in it): the latest
  // kKeptPlayed to twice as many, so that a game left running for days without a sound device
  // does not grow.
  const std::vector<Played>& played() const { return played_; }
  static constexpr std::size_t kKeptPlayed = 5000;
  // The names of the sounds playing now, oldest start first.
  std::vector<std::string> playing() const;
  // How many copies of the named sound play now.
  int playingCount(const std::string& name) const;
  bool ambient() const { return ambient_; }

 private:
  struct Live {
    std::string name;
    Delay end;  // empty for a sound that repeats until stopped
  };
  std::optional<Duration> lookup(const std::string& name);

  Loop& loop_;
  ChannelId next_ = 1;
  std::map<ChannelId, Live> live_;
  std::map<std::string, std::optional<Duration>, std::less<>> lengths_;
  std::vector<Played> played_;
  bool ambient_ = false;
};

}  // namespace platform
