// Audio that keeps time without a device: every channel ends after the sound's length on the
// loop's clock, so in tests sound completions fall at the right virtual moment.
#include <algorithm>
#include <map>
#include <unordered_map>

#include "platform/audio/Audio.h"
#include "platform/audio/SoundFile.h"
#include "platform/loop/Loop.h"
#include "platform/system/DebugLog.h"

namespace platform {
namespace {

class SilentAudio final : public Audio {
 public:
  explicit SilentAudio(Loop& loop) : loop_(loop) {}

  ChannelId play(const std::string& name, int loops, double, double, std::function<void()> onComplete) override {
    const auto len = lookup(name);
    if (!len) return 0;
    const ChannelId id = next_++;
    const Duration total = *len * std::max(1, loops);
    channels_[id] = loop_.delay(total, [this, id, fn = std::move(onComplete)] {
      channels_.erase(id);
      if (fn) fn();
    });
    return id;
  }
  void stop(ChannelId channel) override { channels_.erase(channel); }
  void setTransform(ChannelId, double, double) override {}
  void stopAll() override { channels_.clear(); }
  bool isPlaying(ChannelId channel) const override {
    auto it = channels_.find(channel);
    return it != channels_.end() && it->second.pending();
  }
  Duration length(const std::string& name) override { return lookup(name).value_or(Duration(0)); }
  void setAmbientMode(bool) override {}

 private:
  std::optional<Duration> lookup(const std::string& name) {
    if (auto it = lengths_.find(name); it != lengths_.end()) return it->second;
    std::optional<Duration> len;
    const auto file = sound::findSound(name);
    if (file.empty()) {
      trace("audio: no sound named " + name);
    } else {
      len = sound::fileLength(file);
      if (!len) {
        trace("audio: cannot tell the length of " + file.string());
        len = Duration(0);  // it exists: it plays, and ends at once
      }
    }
    lengths_[name] = len;
    return len;
  }

  Loop& loop_;
  ChannelId next_ = 1;
  std::unordered_map<ChannelId, Delay> channels_;
  std::map<std::string, std::optional<Duration>, std::less<>> lengths_;
};

}  // namespace

std::unique_ptr<Audio> makeSilentAudio(Loop& loop) { return std::make_unique<SilentAudio>(loop); }

}  // namespace platform
