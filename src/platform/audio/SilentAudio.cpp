/*
 * Tracks sounds as entries in a map keyed by channel, with no sound output. play finds the length,
 * logs the request and puts a delay on the loop; when that fires, the entry goes first and the
 * completion runs after, so it already finds isPlaying false. stop and stopAll only drop entries,
 * and the log stays as it was.
 */
#include "platform/audio/SilentAudio.h"

#include <algorithm>

#include "platform/audio/SoundFile.h"
#include "platform/system/DebugLog.h"

namespace platform {

ChannelId SilentAudio::play(const std::string& name, int loops, double volume, double pan,
                            std::function<void()> onComplete) {
  const auto len = lookup(name);
  if (!len) return 0;
  const ChannelId id = next_++;
  played_.push_back({id, name, loops, volume, pan, loop_.now()});
  // Trimming in blocks moves the vector rarely: at 10001 entries the oldest 5000 go and 5001 stay.
  if (played_.size() > 2 * kKeptPlayed)
    played_.erase(played_.begin(), played_.begin() + static_cast<std::ptrdiff_t>(kKeptPlayed));
  Live live{name, {}};
  if (loops != kLoopForever) {
    // A loop count below 1 still gives one play; a 2 s sound with 3 loops ends after 6 s.
    const Duration total = *len * std::max(1, loops);
    live.end = loop_.delay(total, [this, id, fn = std::move(onComplete)] {
      live_.erase(id);
      if (fn) fn();
    });
  }
  live_.emplace(id, std::move(live));
  return id;
}

void SilentAudio::stop(ChannelId channel) { live_.erase(channel); }

void SilentAudio::setTransform(ChannelId channel, double volume, double pan) {
  if (!live_.count(channel)) return;
  // Searched from the newest; a long-running sound may have been trimmed from the log, and then
  // nothing changes.
  for (auto it = played_.rbegin(); it != played_.rend(); ++it)
    if (it->channel == channel) {
      it->volume = volume;
      it->pan = pan;
      return;
    }
}

void SilentAudio::stopAll() { live_.clear(); }

bool SilentAudio::isPlaying(ChannelId channel) const { return live_.count(channel) > 0; }

Duration SilentAudio::length(const std::string& name) { return lookup(name).value_or(Duration(0)); }

std::vector<std::string> SilentAudio::playing() const {
  std::vector<std::string> names;
  for (const auto& [id, live] : live_) names.push_back(live.name);
  return names;
}

int SilentAudio::playingCount(const std::string& name) const {
  return static_cast<int>(std::count_if(live_.begin(), live_.end(), [&](const auto& e) { return e.second.name == name; }));
}

std::optional<Duration> SilentAudio::lookup(const std::string& name) {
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
  // Misses are kept too, so an unknown name is searched and traced once.
  lengths_[name] = len;
  return len;
}

std::unique_ptr<Audio> makeSilentAudio(Loop& loop) { return std::make_unique<SilentAudio>(loop); }

}  // namespace platform
