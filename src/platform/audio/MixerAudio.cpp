// Audio through SDL2_mixer. Sounds are loaded on first use and kept. The mixer tells us on its
// own thread that a channel finished; that news is posted to the loop, and everything else
// happens on the loop's thread.
//
// A mixer channel stays ours from play until its "finished" news has come back through the
// loop (also after stop(), which halts it and waits for that news): so a late message can
// never be taken for the end of a newer sound on the same channel.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/SoundFile.h"
#include "platform/loop/Loop.h"
#include "platform/system/DebugLog.h"

namespace platform {
namespace {

constexpr int kFirstChannels = 32;
constexpr int kMaxChannels = 128;

struct Core {
  struct Slot {
    ChannelId id = 0;        // the sound on it, 0 when none
    bool busy = false;       // waiting for its "finished" news
    std::function<void()> onComplete;
  };

  std::vector<Slot> slots;
  std::unordered_map<ChannelId, int> where;
  std::map<std::string, Mix_Chunk*, std::less<>> chunks;  // nullptr: could not be loaded
  ChannelId next = 1;

  void finished(int k) {
    if (k < 0 || k >= static_cast<int>(slots.size())) return;
    Slot& s = slots[static_cast<std::size_t>(k)];
    auto fn = std::move(s.onComplete);
    const bool completed = s.id != 0;
    if (s.id) where.erase(s.id);
    s = Slot{};
    if (completed && fn) fn();
  }
};

// What the mixer's callback needs; guarded, as the callback runs on the audio thread.
struct Hook {
  std::mutex m;
  Loop* loop = nullptr;
  std::weak_ptr<Core> core;
};
Hook& hook() {
  static Hook h;
  return h;
}

void SDLCALL channelFinished(int channel) {
  auto& h = hook();
  std::lock_guard lock(h.m);
  if (!h.loop) return;
  std::weak_ptr<Core> core = h.core;
  h.loop->post([core, channel] {
    if (auto c = core.lock()) c->finished(channel);
  });
}

// The device's clock, counted on the audio thread as each buffer is mixed.
struct DeviceClock {
  std::mutex m;
  std::condition_variable advanced;
  std::atomic<std::int64_t> frames{0};
  int frameBytes = 4;
  int rate = 44100;
};

void SDLCALL countMixed(void* udata, Uint8*, int len) {
  auto* clock = static_cast<DeviceClock*>(udata);
  {
    std::lock_guard lock(clock->m);
    clock->frames += len / clock->frameBytes;
  }
  clock->advanced.notify_all();
}

class MixerAudio final : public Audio {
 public:
  explicit MixerAudio(Loop& loop) : loop_(loop), core_(std::make_shared<Core>()) {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&freq, &format, &channels) && freq > 0 && channels > 0) {
      clock_.rate = freq;
      clock_.frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * channels;
    }
    Mix_SetPostMix(&countMixed, &clock_);
    // The mixer does not say which device it opened; it is the one open output device.
    for (SDL_AudioDeviceID id = 1; id < 64; ++id) {
      if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_STOPPED) continue;
      device_ = device_ ? 0 : id;  // more than one open: cannot tell, so never hold
      if (!device_) break;
    }
    core_->slots.resize(static_cast<std::size_t>(Mix_AllocateChannels(kFirstChannels)));
    {
      auto& h = hook();
      std::lock_guard lock(h.m);
      h.loop = &loop_;
      h.core = core_;
    }
    Mix_ChannelFinished(&channelFinished);
  }

  ~MixerAudio() override {
    while (holds_ > 0) holdDevice(false);
    {
      auto& h = hook();
      std::lock_guard lock(h.m);
      h.loop = nullptr;
      h.core.reset();
    }
    Mix_ChannelFinished(nullptr);
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : core_->chunks)
      if (chunk) Mix_FreeChunk(chunk);
    core_->chunks.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  ChannelId play(const std::string& name, int loops, double volume, double pan,
                 std::function<void()> onComplete) override {
    Mix_Chunk* chunk = load(name);
    if (!chunk) return 0;
    const int k = freeChannel();
    if (k < 0) {
      trace("audio: every channel is busy, not playing " + name);
      return 0;
    }
    applyTransform(k, volume, pan);
    // The mixer counts repeats after the first play; -1 repeats until halted, without a seam.
    const int repeats = loops == kLoopForever ? -1 : std::max(1, loops) - 1;
    if (Mix_PlayChannel(k, chunk, repeats) < 0) {
      trace("audio: cannot play " + name + ": " + Mix_GetError());
      return 0;
    }
    const ChannelId id = core_->next++;
    auto& s = core_->slots[static_cast<std::size_t>(k)];
    s.id = id;
    s.busy = true;
    s.onComplete = std::move(onComplete);
    core_->where[id] = k;
    return id;
  }

  void stop(ChannelId channel) override {
    auto it = core_->where.find(channel);
    if (it == core_->where.end()) return;
    const int k = it->second;
    core_->where.erase(it);
    auto& s = core_->slots[static_cast<std::size_t>(k)];
    s.id = 0;  // a stopped sound does not complete; the slot stays busy until the news comes
    s.onComplete = nullptr;
    Mix_HaltChannel(k);
  }

  void setTransform(ChannelId channel, double volume, double pan) override {
    auto it = core_->where.find(channel);
    if (it != core_->where.end()) applyTransform(it->second, volume, pan);
  }

  void stopAll() override {
    std::vector<ChannelId> ids;
    ids.reserve(core_->where.size());
    for (auto& [id, k] : core_->where) ids.push_back(id);
    for (ChannelId id : ids) stop(id);
  }

  bool isPlaying(ChannelId channel) const override { return core_->where.count(channel) > 0; }

  Duration length(const std::string& name) override {
    Mix_Chunk* chunk = load(name);
    if (!chunk) return Duration(0);
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&freq, &format, &channels) || freq <= 0 || channels <= 0) return Duration(0);
    const double frameBytes = double(SDL_AUDIO_BITSIZE(format)) / 8.0 * channels;
    return Duration(static_cast<std::int64_t>(std::llround(chunk->alen / frameBytes / freq * 1000.0)));
  }

  std::optional<Duration> devicePosition() const override { return toDuration(clock_.frames.load()); }

  bool waitForDevice(Duration position, std::chrono::milliseconds realTimeout) override {
    std::unique_lock lock(clock_.m);
    return clock_.advanced.wait_for(lock, realTimeout, [&] { return toDuration(clock_.frames.load()) >= position; });
  }

  bool holdDevice(bool hold) override {
    if (!device_) return false;
    if (hold) {
      SDL_LockAudioDevice(device_);
      ++holds_;
    } else if (holds_ > 0) {
      --holds_;
      SDL_UnlockAudioDevice(device_);
    }
    return true;
  }

  void setAmbientMode(bool ambient) override {
    // SDL's nearest setting is its audio category, which Apple systems read when the device
    // opens ("ambient" is their default). A Linux or Windows desktop has no such setting: every
    // program's sound is mixed anyway and there is no silent switch to follow.
    SDL_SetHint(SDL_HINT_AUDIO_CATEGORY, ambient ? "ambient" : "playback");
    trace(std::string("audio: ambient mode ") + (ambient ? "on" : "off") +
          " (this desktop has no such setting; sound mixes with other programs')");
  }

 private:
  Mix_Chunk* load(const std::string& name) {
    auto& chunks = core_->chunks;
    if (auto it = chunks.find(name); it != chunks.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    const auto file = sound::findSound(name);
    if (file.empty()) {
      trace("audio: no sound named " + name);
    } else {
      chunk = Mix_LoadWAV(file.c_str());
      if (!chunk) trace("audio: cannot load " + file.string() + ": " + Mix_GetError());
    }
    chunks.emplace(name, chunk);
    return chunk;
  }

  int freeChannel() {
    auto& slots = core_->slots;
    for (std::size_t k = 0; k < slots.size(); ++k)
      if (!slots[k].busy) return static_cast<int>(k);
    if (static_cast<int>(slots.size()) >= kMaxChannels) return -1;
    const int before = static_cast<int>(slots.size());
    const int now = Mix_AllocateChannels(std::min(kMaxChannels, before * 2));
    slots.resize(static_cast<std::size_t>(std::max(now, before)));
    return now > before ? before : -1;
  }

  static void applyTransform(int k, double volume, double pan) {
    Mix_Volume(k, static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * MIX_MAX_VOLUME)));
    pan = std::clamp(pan, -1.0, 1.0);
    const auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0, 1.0 - pan)));
    const auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0, 1.0 + pan)));
    Mix_SetPanning(k, left, right);
  }

  Duration toDuration(std::int64_t frames) const { return Duration(frames * 1000 / clock_.rate); }

  Loop& loop_;
  std::shared_ptr<Core> core_;
  DeviceClock clock_;
  SDL_AudioDeviceID device_ = 0;
  int holds_ = 0;
};

}  // namespace

std::unique_ptr<Audio> makeMixerAudio(Loop& loop) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    trace(std::string("audio: no sound device (") + SDL_GetError() + "), playing silently");
    return makeSilentAudio(loop);
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    trace(std::string("audio: no sound device (") + Mix_GetError() + "), playing silently");
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return makeSilentAudio(loop);
  }
  int freq = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&freq, &format, &channels);
  trace("audio: mixer open at " + std::to_string(freq) + " Hz, " + std::to_string(channels) + " channels");
  return std::make_unique<MixerAudio>(loop);
}

}  // namespace platform
