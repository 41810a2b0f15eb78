#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/loop/Time.h"

namespace platform {

class Loop;

using ChannelId = int;  // 0 means no channel

// For play(): the sound repeats seamlessly until stopped, and never completes.
constexpr int kLoopForever = -1;

// Named sounds from assets/sounds (<name>.ogg or <name>.wav). A channel reports its completion
// through the loop; errors are swallowed (a sound that cannot play gives channel 0).
class Audio {
 public:
  virtual ~Audio() = default;
  // loops: how many times to play it in all (0 or 1: once; kLoopForever: until stopped).
  // volume 0..1; pan -1 (left only) .. 0 (both sides at full) .. 1 (right only).
  virtual ChannelId play(const std::string& name, int loops, double volume, double pan,
                         std::function<void()> onComplete) = 0;
  virtual void stop(ChannelId channel) = 0;
  virtual void setTransform(ChannelId channel, double volume, double pan) = 0;
  virtual void stopAll() = 0;
  virtual bool isPlaying(ChannelId channel) const = 0;
  // Length of one play of the sound; 0 if unknown.
  virtual Duration length(const std::string& name) = 0;
  // Makes a sound ready to start without a stall: a long one's stream opened (its decoder set
  // up, 2-3 ms), a short one decoded. Nothing if it cannot be found.
  virtual void prepare(const std::string& name) { (void)name; }
  // The "ambient" mode: mixes with other apps' sound and follows the device's silent switch.
  // Set it before the first sound plays.
  virtual void setAmbientMode(bool ambient) = 0;

  // The device's own clock: how much sound it has taken since it opened. Nothing for a backend
  // without a device. A scripted run can make the game's clock follow it.
  virtual std::optional<Duration> devicePosition() const { return std::nullopt; }
  // Waits (on a condition, not by sleeping) until the device has taken `position`, or the
  // real-time timeout passes. False on timeout, and at once without a device.
  virtual bool waitForDevice(Duration /*position*/, std::chrono::milliseconds /*realTimeout*/) { return false; }
  // While held, the device takes no further sound (its thread waits for the release). Lets a
  // scripted run keep the device from running ahead while the game catches up. Holds and
  // releases pair up, on the loop's thread. False when this backend cannot hold its device.
  virtual bool holdDevice(bool /*hold*/) { return false; }
};

// Plays through SDL2_mixer; completions come back on the loop.
std::unique_ptr<Audio> makeMixerAudio(Loop& loop);
// Plays nothing but keeps time: a channel completes after the sound's length on the loop's
// clock, so tests see sound completions in virtual time.
std::unique_ptr<Audio> makeSilentAudio(Loop& loop);

}  // namespace platform
